/*
 * Ties a float and a bool together both ways. A change of the float goes through UpdateOutput to
 * the bool, and an event of the bool writes one of two levels back into the float.
 */
#include "modules/ui/ui_float_to_bool.h"

#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_float_to_bool::kClassRecord =
    platform::archive::ClassRecord::For<ui_float_to_bool>("ui_float_to_bool", 1);

OV_DOCUMENT_CLASS(ui_float_to_bool);

namespace {

// UpdateOutput reads any level above 0 as true, so both levels written here give back the bool
// they came from.
constexpr float kTrueLevel = 10.0f;

}  // namespace

ui_float_to_bool::ui_float_to_bool(Module_Info* type) : GuiSideModule(type) {}

bool ui_float_to_bool::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: Describe(info, "In", feature_type::kFloat, m_in); return true;
    case 1: Describe(info, "Out", feature_type::kBool, m_out); return true;
    default: return false;
  }
}

void ui_float_to_bool::HandleFeatureChanged(generic_variable* feature) {
  if (feature == &m_in) UpdateOutput();
}

void ui_float_to_bool::HandleFeatureEvent(generic_control* control) {
  if (control == &m_out) m_in.SetValue(m_out.GetValue() ? kTrueLevel : 0.0f);
}
