/*
 * Converts between a place and a value of a range, with a different trigger for each direction. A
 * change of the place or of either bound recalculates the scaled control, and an event of that
 * control recalculates the place.
 */
#include "modules/ui/ui_scaler.h"

#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_scaler::kClassRecord =
    platform::archive::ClassRecord::For<ui_scaler>("ui_scaler", 1);

OV_DOCUMENT_CLASS(ui_scaler);

ui_scaler::ui_scaler(Module_Info* type) : GuiSideModule(type) {}

void ui_scaler::UpgradeFromVersion(int version) { CUG::UpgradeFromVersion(version); }

bool ui_scaler::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: Describe(info, "Unscaled Value", feature_type::kFloat, m_unscaled); return true;
    case 1: Describe(info, "Scaled Value", feature_type::kFloat, m_scaled); return true;
    case 2: Describe(info, "Hi Value", feature_type::kFloat, m_hi); return true;
    case 3: Describe(info, "Lo Value", feature_type::kFloat, m_lo); return true;
    default: return false;
  }
}

void ui_scaler::HandleFeatureChanged(generic_variable* feature) {
  if (feature != &m_unscaled && feature != &m_hi && feature != &m_lo) return;
  const double lo = m_lo.GetValue();
  // With bounds of 2 and 6, 0.25 gives 2 + 0.25 * 4 = 3. If the low bound is the higher one, the
  // direction turns round.
  WriteFinite(m_scaled, lo + static_cast<double>(m_unscaled.GetValue()) * (m_hi.GetValue() - lo));
}

void ui_scaler::HandleFeatureEvent(generic_control* control) {
  if (control != &m_scaled) return;
  const double lo = m_lo.GetValue();
  const double span = static_cast<double>(m_hi.GetValue()) - lo;
  // Equal bounds map every value to one: nothing to go back to.
  if (span == 0.0) return;
  // The way back for the same bounds: (3 - 2) / 4 = 0.25.
  WriteFinite(m_unscaled, (m_scaled.GetValue() - lo) / span);
}
