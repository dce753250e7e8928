#pragma once
// The visual factory of the plug-in: the panel framework's visuals, and the widgets that the
// document's parameter editors and modules ask for. Editors not built yet answer null.

#include <string>

#include "gui/panel_visual_factory.h"

class WidgetVisualFactory : public PanelVisualFactory {
 public:
  // The module's box; in the structure view it fills its area (visual flag 0x2).
  CVisualOb* CreateModuleWindow(CUG& module, int viewKind) override;
  CVisualOb* CreatePlugWindow(CPlug2& plug) override;
  // The image as a latched toggle of the parameter's normalised value (visual flag 0x100).
  CVisualOb* CreateToggleButton(generic_parameter& parameter, const std::string& image) override;
  // The image showing the parameter's normalised value; read-only (visual flag 0x40).
  CVisualOb* CreateIndicator(generic_parameter& parameter, const std::string& image) override;
  // A transparent label that follows the parameter's display text.
  CVisualOb* CreateValueLabel(generic_parameter& parameter) override;
  // A text button pressing the parameter, its text yellow while the value is above one half.
  CVisualOb* CreateTextButton(generic_parameter& parameter, const std::string& text) override;
};
