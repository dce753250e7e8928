#pragma once
// The visual factory of the plug-in: the panel framework's visuals, and the widgets that the
// document's parameter editors and modules ask for.

#include <string>

#include "gui/panel_visual_factory.h"

class WidgetVisualFactory : public PanelVisualFactory {
 public:
  // The module's box; in the structure view it fills its area (visual flag 0x2).
  CVisualOb* CreateModuleWindow(CUG& module, int viewKind) override;
  CVisualOb* CreatePlugWindow(CPlug2& plug) override;
  // A field for the number (tab order 1) with a spin button stepping it, side by side in a grid.
  CVisualOb* CreateRangeEditor(generic_parameter& parameter) override;
  CVisualOb* CreateListEditor(generic_parameter& parameter, int widthInChars) override;
  // The image as a latched toggle of the parameter's normalised value (visual flag 0x100).
  CVisualOb* CreateToggleButton(generic_parameter& parameter, const std::string& image) override;
  // "knob_sm" on the normalised value (tab order 1) beside the editor of a value row that the
  // grid group owns.
  CVisualOb* CreateKnobEditor(generic_parameter& parameter) override;
  // A field of the parameter's data type, 10 characters wide; with a browse button, the field
  // (tab order 1) and the button (tab order 2) side by side in a grid.
  CVisualOb* CreateEditBox(generic_parameter& parameter, bool withBrowseButton) override;
  // The image showing the parameter's normalised value; read-only (visual flag 0x40).
  CVisualOb* CreateIndicator(generic_parameter& parameter, const std::string& image) override;
  // A transparent label that follows the parameter's display text.
  CVisualOb* CreateValueLabel(generic_parameter& parameter) override;
  // A list entry showing the list feature's value in the style feature's font.
  CVisualOb* CreateListEntry(generic_feature& list, generic_feature& style) override;
  // A text button pressing the parameter, its text yellow while the value is above one half.
  CVisualOb* CreateTextButton(generic_parameter& parameter, const std::string& text) override;
  // As wide as the list's items.
  CVisualOb* CreateComboBox(generic_parameter& parameter, int lines) override;
  // The program bar with the visual below it.
  CVisualOb* CreatePatchSelDecorator(CUG& module, CVisualOb* decorated) override;
  CVisualOb* CreateSequencerPanel(PatternSequencer& sequencer, bool drums) override;
  void OpenPatternCopyDialog(PatternSequencer& sequencer) override;
  void OpenProgramCopyDialog(CUG_with_patches& module) override;
  void ShowAboutBox(platform::ui::Window* owner, const std::string& text) override;
};
