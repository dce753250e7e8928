/*
 * Keeps a float parameter in step between the patch value, the scaled feature and its place over
 * the range. A changed feature recalculates its counterpart, then the scaled value is stored;
 * loading, refreshing and value changes copy the patch value back into the scaled feature. Changes
 * that move the scaled value also send the range to the engine halves.
 */
#include "modules/ui/ui_param_float_in.h"

#include "modules/ui/ug_param_float_in.h"
#include "platform/os/numbers.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_param_float_in::kClassRecord =
    platform::archive::ClassRecord::For<ui_param_float_in>("ui_param_float_in", 1);

OV_DOCUMENT_CLASS(ui_param_float_in);

ui_param_float_in::ui_param_float_in(Module_Info* type) : ui_param_in(type) { SetDatatype(kDouble); }

bool ui_param_float_in::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 4: DescribeIgnoreProgramChange(info); return true;
    case 5: DescribeShortName(info); return true;
    case 6: DescribeLongName(info); return true;
    // Indexes 0 to 3 belong to ScaledValue, so the features added here have to start at 4.
    default: return m_values.Describe(index, info);
  }
}

std::unique_ptr<ug_base> ui_param_float_in::CreateEngineObject() {
  std::unique_ptr<ug_base> object = ui_param_in::CreateEngineObject();
  // This has to follow the base call, as it looks for the halves from GetEngineObject.
  PushBoundsToEngine();
  return object;
}

void ui_param_float_in::PushBoundsToEngine() {
  const float lo = m_values.lo.GetValue();
  const float hi = m_values.hi.GetValue();
  ForEachEngineHalf<ug_param_float_in>([lo, hi](ug_param_float_in& engine) { engine.SetBounds(lo, hi); });
}

void ui_param_float_in::OnFeatureChanged(generic_variable* feature) {
  ui_param_in::OnFeatureChanged(feature);
  // The two values set each other once per outside change.
  if (m_busy) return;
  m_busy = true;
  if (m_values.MovesScaled(feature)) {
    PushBoundsToEngine();
    m_values.ScaleUp();
  } else if (feature == &m_values.scaled) {
    m_values.ScaleDown();
  }
  // A refresh has just taken the scaled value from the patch, so it is not stored again. m_busy is
  // still set here, so a feature change that the store brings about starts no second round.
  if (!m_refreshing) SetPatchFloatValue(-1, m_values.scaled.GetValue());
  m_busy = false;
}

void ui_param_float_in::OnLoaded() {
  ui_param_in::OnLoaded();
  m_values.scaled.SetValue(static_cast<float>(GetPatchFloatValue(-1)));
}

void ui_param_float_in::Refresh() {
  m_refreshing = true;
  ui_param_in::Refresh();
  m_values.scaled.SetValue(static_cast<float>(GetPatchFloatValue(-1)));
  m_refreshing = false;
}

void ui_param_float_in::OnValueChanged(bool toEngine) {
  ui_param_in::OnValueChanged(toEngine);
  m_values.scaled.SetValue(static_cast<float>(GetPatchFloatValue(-1)));
}

float ui_param_float_in::GetValueNormalised() const {
  return ScaledValue::NormalisedOver(GetPatchFloatValue(-1), m_values.lo.GetValue(), m_values.hi.GetValue());
}

void ui_param_float_in::SetValueNormalised(float normalised) { SetPatchFloatValue(-1, ValueForNormalised(normalised)); }

std::string ui_param_float_in::TextForNormalised(float normalised) const {
  return platform::os::FormatFixed(static_cast<float>(ValueForNormalised(normalised)), 3);
}

double ui_param_float_in::ValueForNormalised(float normalised) const {
  const double lo = PlugValueNumber("Lo Value");
  // With bounds of -5 and 5, 0.25 gives -5 + 10 * 0.25 = -2.5. A bound without a plug counts as 0.
  return lo + (PlugValueNumber("Hi Value") - lo) * normalised;
}
