/*
 * Returns a value to its resting point when the mouse button is let go, driven by events of the
 * control that carries the button's state.
 */
#include "modules/ui/ui_spring.h"

#include "registry/module_class_binding.h"

const platform::archive::ClassRecord ui_spring::kClassRecord =
    platform::archive::ClassRecord::For<ui_spring>("ui_spring", 1);

OV_DOCUMENT_CLASS(ui_spring);

ui_spring::ui_spring(Module_Info* type) : GuiSideModule(type) {}

bool ui_spring::GetFeature(int index, FeatureInfo& info) {
  switch (index) {
    case 0: Describe(info, "Normalised Value", feature_type::kFloat, m_value); return true;
    case 1: Describe(info, "Mouse Down", feature_type::kBool, m_mouseDown); return true;
    case 2: Describe(info, "Reset Value", feature_type::kFloat, m_reset); return true;
    default: return false;
  }
}

void ui_spring::HandleFeatureEvent(generic_control* control) {
  // Only the false state acts: a press leaves the value alone, and the release writes the reset
  // value over it.
  if (control == &m_mouseDown && !m_mouseDown.GetValue()) WriteFinite(m_value, m_reset.GetValue());
}
