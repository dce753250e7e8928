#pragma once
// The visuals that document objects make. Their classes belong to the panel framework and the
// widgets, which install one factory for the process; without one (no editor, tests) document
// objects make no visuals. Every visual handed out is owned by the caller.

#include <string>

class CContainer;
class CLine2;
class CPlug2;
class CUG;
class CUG_with_patches;
class CVisualOb;    // the visual base of the panel framework
class ContextMenu;  // a popup menu being built
class Notifiable;
class PatternSequencer;  // what the widgets ask of a pattern sequencer
class generic_feature;
class generic_parameter;
namespace platform::ui {
class Window;
}

// How a module's caption label looks.
struct ModuleTitleStyle {
  std::string text;
  bool disabledMark = false;
  bool selected = false;
  std::string fontCategory;
  int captionIcon = 0;              // icon resource, 0 for none
  bool transparentCentred = false;  // in the panel view
};

// The frame visual (module window) that a module fills in BuildVisual; the module window of
// the panel framework implements it.
class ModuleFrame {
 public:
  virtual int GetViewKind() const = 0;
  virtual CVisualOb& AsVisual() = 0;
  // Adds a temporary label "   ", transparent and centred as a panel caption is.
  virtual void AddBlankLabel() = 0;
  // Adds a temporary caption label for the module; answers it, so that the module can make it
  // a listener unless it listens already.
  virtual Notifiable& AddTitleLabel(CUG& module, const ModuleTitleStyle& style) = 0;
  // Takes the child.
  virtual void AddChild(CVisualOb* child) = 0;
  // Adds the module's program box: its program number and name, its program menu and "EDIT",
  // which opens its panel.
  virtual void AddProgramBox(CUG_with_patches& module) = 0;

 protected:
  ~ModuleFrame() = default;
};

class DocumentVisualFactory {
 public:
  virtual ~DocumentVisualFactory() = default;

  // The module window of a module in a view kind (in the structure view with visual flag 2).
  virtual CVisualOb* CreateModuleWindow(CUG& module, int viewKind) = 0;
  // The visual of a plug on its module's box in the structure view.
  virtual CVisualOb* CreatePlugWindow(CPlug2& plug) = 0;
  // The frame of a container's own controls in its parent's panel.
  virtual CVisualOb* CreateControlFrame(CUG& container) = 0;
  // The visual of a connection line in the structure view.
  virtual CVisualOb* CreateLineWindow(CLine2& line) = 0;
  // The view kind that the visual shows.
  virtual int ViewKindOf(CVisualOb& visual) = 0;
  // The container's view of its children, as the parent's temporary child at the bottom.
  virtual void BuildContainerWindow(CContainer& container, CVisualOb& parent) = 0;
  // The container's controls in a group that sizes itself, added to the parent centred.
  virtual void AddContainerControls(CContainer& container, CVisualOb& parent) = 0;
  // The program bar around a module's visual; the decorated visual itself when there is none.
  virtual CVisualOb* CreatePatchSelDecorator(CUG& module, CVisualOb* decorated) = 0;

  // Parameter editors, each bound to the parameter as a watcher.
  // An edit box and a spin button side by side, for a "range" list.
  virtual CVisualOb* CreateRangeEditor(generic_parameter& parameter) = 0;
  // A drop-down list of that width in characters.
  virtual CVisualOb* CreateListEditor(generic_parameter& parameter, int widthInChars) = 0;
  // The skin image as a toggle of the normalised value ("button_sm" for a boolean parameter).
  virtual CVisualOb* CreateToggleButton(generic_parameter& parameter, const std::string& image) = 0;
  // The "knob_sm" image with a row showing the value, for a hosted plug-in's value.
  virtual CVisualOb* CreateKnobEditor(generic_parameter& parameter) = 0;
  // An edit box for the data type, with a browse button beside it for a file name.
  virtual CVisualOb* CreateEditBox(generic_parameter& parameter, bool withBrowseButton) = 0;
  // A label that shows the value text and follows it.
  virtual CVisualOb* CreateValueLabel(generic_parameter& parameter) = 0;
  // A list-entry widget whose "List" and "Style" controls attach to the two features.
  virtual CVisualOb* CreateListEntry(generic_feature& list, generic_feature& style) = 0;
  // A push button with the text that sets the normalised value to 1.
  virtual CVisualOb* CreateTextButton(generic_parameter& parameter, const std::string& text) = 0;
  // The skin image showing the normalised value; the user cannot change it.
  virtual CVisualOb* CreateIndicator(generic_parameter& parameter, const std::string& image) = 0;
  // A drop-down list of the parameter's list whose open list shows that many lines.
  virtual CVisualOb* CreateComboBox(generic_parameter& parameter, int lines) = 0;

  // The panel of a pattern sequencer, laid out from the editors of its parameters.
  virtual CVisualOb* CreateSequencerPanel(PatternSequencer& sequencer, bool drums) = 0;
  // The pattern-copy dialog of the sequencer, on the screen whose handler runs; it opens on the
  // current pattern and stays open for further copies. Nothing blocks.
  virtual void OpenPatternCopyDialog(PatternSequencer& sequencer) = 0;
  // The program-copy dialog of the module with programs, on the screen whose handler runs: it
  // asks for the first and last program of the range (the current one preselected) and copies
  // the current program into it (CopyPatchToRange). Nothing blocks.
  virtual void OpenProgramCopyDialog(CUG_with_patches& module) = 0;
  // The About box with the text over the owner's screen; nothing for an empty text. Nothing
  // blocks.
  virtual void ShowAboutBox(platform::ui::Window* owner, const std::string& text) = 0;
};

// Not owned; null removes it. Any thread may read it; the plug-in installs one at its first
// editor open.
void SetDocumentVisualFactory(DocumentVisualFactory* factory);
DocumentVisualFactory* GetDocumentVisualFactory();
