#pragma once
// The framework's visual factory: the views of containers, their scroll decorators, control
// frames and connection lines. It makes no widgets, module boxes, program bars or dialogs (each
// answers null, or the visual it was given, or shows nothing); the widgets' factory derives from
// it and adds them.

#include "document/visual_factory.h"

class PanelVisualFactory : public DocumentVisualFactory {
 public:
  CVisualOb* CreateModuleWindow(CUG&, int) override { return nullptr; }
  CVisualOb* CreatePlugWindow(CPlug2&) override { return nullptr; }
  CVisualOb* CreateControlFrame(CUG& container) override;
  CVisualOb* CreateLineWindow(CLine2& line) override;
  int ViewKindOf(CVisualOb& visual) override;
  // The view of the children, in a scroll decorator (and a program bar on the panel when the
  // container has a "Patch Select") unless the parent has flag 0x100000.
  void BuildContainerWindow(CContainer& container, CVisualOb& parent) override;
  void AddContainerControls(CContainer& container, CVisualOb& parent) override;
  CVisualOb* CreatePatchSelDecorator(CUG&, CVisualOb* decorated) override { return decorated; }

  CVisualOb* CreateRangeEditor(generic_parameter&) override { return nullptr; }
  CVisualOb* CreateListEditor(generic_parameter&, int) override { return nullptr; }
  CVisualOb* CreateToggleButton(generic_parameter&, const std::string&) override { return nullptr; }
  CVisualOb* CreateKnobEditor(generic_parameter&) override { return nullptr; }
  CVisualOb* CreateEditBox(generic_parameter&, bool) override { return nullptr; }
  CVisualOb* CreateValueLabel(generic_parameter&) override { return nullptr; }
  CVisualOb* CreateListEntry(generic_feature&, generic_feature&) override { return nullptr; }
  CVisualOb* CreateTextButton(generic_parameter&, const std::string&) override { return nullptr; }
  CVisualOb* CreateIndicator(generic_parameter&, const std::string&) override { return nullptr; }
  CVisualOb* CreateComboBox(generic_parameter&, int) override { return nullptr; }
  CVisualOb* CreateSequencerPanel(PatternSequencer&, bool) override { return nullptr; }
  void OpenPatternCopyDialog(PatternSequencer&) override {}
  void OpenProgramCopyDialog(CUG_with_patches&) override {}
  void ShowAboutBox(platform::ui::Window*, const std::string&) override {}
};
