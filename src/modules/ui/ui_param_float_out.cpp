/*
 * Shows the level measured by the engine half as a host output and as features. Refresh converts
 * the level to the chosen scale, sets the scaled feature, stores its text and reports the change.
 * A change of the scaled feature or the scale works out the unscaled place, with VuStretch on the
 * VU scale and ScaledValue otherwise, and stores the patch value.
 */
#include "modules/ui/ui_param_float_out.h"

#include <cmath>

#include "base/utility.h"
#include "modules/ui/ug_param_float_out.h"
#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_param_float_out::kClassRecord =
    platform::archive::ClassRecord::For<ui_param_float_out>("ui_param_float_out", 1);

OV_DOCUMENT_CLASS(ui_param_float_out);

namespace {

constexpr const char* kScaleList = "Volts,dB,VU Stretch (-20 to +3)";
constexpr float kSilence = 1e-8f;
constexpr float kSilenceDecibels = -150.0f;

}  // namespace

ui_param_float_out::ui_param_float_out(Module_Info* type) : ui_control2(type) {
  SetDatatype(kDouble);
  m_scale.SetExtraData(kScaleList);
}

bool ui_param_float_out::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 4: DescribeVariable(info, "Scale", feature_type::kList, m_scale); return true;
    case 5: DescribeShortName(info); return true;
    case 6: DescribeLongName(info); return true;
    default: return m_values.Describe(index, info);
  }
}

void ui_param_float_out::Refresh() {
  const auto* engine = dynamic_cast<const ug_param_float_out*>(GetEngineObject());
  if (engine == nullptr) return;
  const float level = engine->GetLevel();
  float scaled = level * 10.0f;
  // Level 1 is 10 volts or 20 * 0 + 10 = 10 dB, and level 0.1 is 1 volt or -10 dB. The formula
  // reaches -150 dB at 1e-8, so the floor joins it without a jump and keeps zero out of log10.
  if (m_scale.GetValue() > kVolts) scaled = level < kSilence ? kSilenceDecibels : 20.0f * std::log10(level) + 10.0f;
  m_values.scaled.SetValue(scaled);
  StorePatchValueText(0, FloatToText(m_values.scaled.GetValue()));
  OnValueChanged(true);
}

float ui_param_float_out::VuStretch(float decibels) {
  // The three slopes meet at their joints: -8.75 dB gives 0.1125 and -3 dB gives 0.4 from either
  // side.
  float place = (decibels + 20.0f) * 0.01f;
  if (decibels >= -3.0f) {
    place = (decibels + 3.0f) * 0.1f + 0.4f;
  } else if (decibels >= -8.75f) {
    place = (decibels + 7.0f) * 0.05f + 0.2f;
  }
  // Levels below -20 dB end at 0, but the top is open: +4 dB gives 1.1.
  return std::isfinite(place) && place > 0.0f ? place : 0.0f;
}

void ui_param_float_out::OnFeatureChanged(generic_variable* feature) {
  ui_control2::OnFeatureChanged(feature);
  if (m_busy) return;
  m_busy = true;
  if (m_values.MovesScaled(feature)) {
    m_values.ScaleUp();
  } else if (feature == &m_values.scaled || feature == &m_scale) {
    if (m_scale.GetValue() == kVuStretch) {
      m_values.unscaled.SetValue(VuStretch(m_values.scaled.GetValue()));
    } else {
      m_values.ScaleDown();
    }
  }
  SetPatchFloatValue(-1, m_values.scaled.GetValue());
  m_busy = false;
}

float ui_param_float_out::GetValueNormalised() const {
  return ScaledValue::NormalisedOver(GetPatchFloatValue(-1), PlugValueNumber("Lo Value"), PlugValueNumber("Hi Value"));
}
