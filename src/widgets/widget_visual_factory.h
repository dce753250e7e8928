#pragma once
// The visual factory of the plug-in: the panel framework's visuals, and the widgets that the
// document's parameter editors and modules ask for. Editors not built yet answer null.
//
// It derives from the document's interface until the panel view's factory, which makes the
// framework's own visuals, is there to derive from instead.

#include <string>

#include "document/visual_factory.h"

class WidgetVisualFactory : public DocumentVisualFactory {
 public:
  // The image as a latched toggle of the parameter's normalised value (visual flag 0x100).
  CVisualOb* CreateToggleButton(generic_parameter& parameter, const std::string& image) override;
  // The image showing the parameter's normalised value; read-only (visual flag 0x40).
  CVisualOb* CreateIndicator(generic_parameter& parameter, const std::string& image) override;
};
