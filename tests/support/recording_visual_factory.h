/*
 * Installs itself as the document's visual factory for its own lifetime and turns creation
 * requests into lines of text in one list, in call order. Document code reaches an override
 * through the installed factory, the override hands a description to Record, and the null that
 * comes back is what the caller gets as its visual. Calling code therefore has to cope with null
 * visuals.
 */
#pragma once
// A visual factory for tests that records what the document classes ask to be made and makes
// nothing. Its pattern-copy dialog presses "Copy ->" once for each entry of `copyPresses`.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "document/container.h"
#include "document/cug.h"
#include "document/cug_with_patches.h"
#include "document/generic_parameter.h"
#include "document/plug.h"
#include "document/visual_factory.h"
#include "widgets/pattern_sequencer.h"

namespace engine_test {

class RecordingVisualFactory : public DocumentVisualFactory {
 public:
  // The current factory is read before this one takes its place. Instances must be destroyed in
  // the reverse order of their creation, or a factory that is already gone would be installed
  // again.
  RecordingVisualFactory() : m_replaced(GetDocumentVisualFactory()) { SetDocumentVisualFactory(this); }
  ~RecordingVisualFactory() override { SetDocumentVisualFactory(m_replaced); }

  CVisualOb* CreateModuleWindow(CUG&, int viewKind) override { return Record("module window " + std::to_string(viewKind)); }
  CVisualOb* CreatePlugWindow(CPlug2& plug) override { return Record("plug " + plug.GetName()); }
  CVisualOb* CreateControlFrame(CUG& container) override { return Record("control frame " + container.GetName()); }
  CVisualOb* CreateLineWindow(CLine2&) override { return Record("line"); }
  // Answered without a record, so asking for the kind leaves the list unchanged.
  int ViewKindOf(CVisualOb&) override { return viewKind; }
  void BuildContainerWindow(CContainer& container, CVisualOb&) override { Record("window of " + container.GetName()); }
  void AddContainerControls(CContainer& container, CVisualOb&) override { Record("controls of " + container.GetName()); }
  // Unlike the other creators this returns a visual, the one passed in, so the caller goes on with
  // what it had, undecorated.
  CVisualOb* CreatePatchSelDecorator(CUG& module, CVisualOb* decorated) override {
    Record("program bar of " + module.GetName());
    return decorated;
  }
  CVisualOb* CreateRangeEditor(generic_parameter&) override { return Record("range editor"); }
  CVisualOb* CreateListEditor(generic_parameter&, int width) override { return Record("list editor " + std::to_string(width)); }
  CVisualOb* CreateToggleButton(generic_parameter&, const std::string& image) override {
    return Record("toggle button " + image);
  }
  CVisualOb* CreateKnobEditor(generic_parameter&) override { return Record("knob editor"); }
  CVisualOb* CreateEditBox(generic_parameter&, bool browse) override { return Record(browse ? "edit box with browse button" : "edit box"); }
  CVisualOb* CreateValueLabel(generic_parameter&) override { return Record("value label"); }
  CVisualOb* CreateListEntry(generic_feature&, generic_feature&) override { return Record("list entry"); }
  CVisualOb* CreateTextButton(generic_parameter&, const std::string& text) override { return Record("text button " + text); }
  CVisualOb* CreateIndicator(generic_parameter&, const std::string& image) override { return Record("indicator " + image); }
  CVisualOb* CreateComboBox(generic_parameter&, int lines) override { return Record("combo box " + std::to_string(lines)); }
  CVisualOb* CreateSequencerPanel(PatternSequencer&, bool drums) override {
    return Record(drums ? "drum sequencer panel" : "step sequencer panel");
  }
  void OpenPatternCopyDialog(PatternSequencer& sequencer) override {
    Record("pattern copy dialog from " + std::to_string(sequencer.GetCurrentPattern()));
    // The copies run before the call returns, in list order: an entry {0, 1, 3} calls
    // CopyPattern(0, 1, 3). With no entries the dialog is recorded and nothing is copied.
    for (const auto& [from, first, last] : copyPresses) sequencer.CopyPattern(from, first, last);
  }
  void OpenProgramCopyDialog(CUG_with_patches& module) override { Record("program copy dialog of " + module.GetName()); }
  void ShowAboutBox(platform::ui::Window*, const std::string& text) override { Record("about box " + text); }

  std::vector<std::string> made;
  // What ViewKindOf answers for every visual.
  int viewKind = 128;
  // Each entry holds from, first and last, in the order CopyPattern takes them.
  std::vector<std::array<int, 3>> copyPresses;

 private:
  // Not owned, and it must outlive this object, whose destructor installs it again.
  DocumentVisualFactory* m_replaced;
  // Returns a null visual so that an override can record and answer in one expression.
  CVisualOb* Record(std::string what) {
    made.push_back(std::move(what));
    return nullptr;
  }
};

}  // namespace engine_test
