/*
 * Builds the visuals that the document asks for: a typical method allocates a widget, sets its
 * flags, binds it to the parameter and returns it as a raw pointer. Binding goes through
 * SetParameter, or, for the image controls made here, through a control_mapper_bmc_param given to
 * the constructor. Two-part editors are joined in a grid group by SideBySide, and the dialogs are
 * handed on to free functions of the same names.
 */
#include "widgets/widget_visual_factory.h"

#include "document/document_services.h"
#include "document/param_msg_map.h"
#include "gui/layout_groups.h"
#include "widgets/bitmap_control.h"
#include "widgets/buttons.h"
#include "widgets/control_mapper.h"
#include "widgets/ctl_step_seq.h"
#include "widgets/ctl_wnd.h"
#include "widgets/dlg_pattern_copy.h"
#include "widgets/dlg_program_copy.h"
#include "widgets/dlg_vst_about.h"
#include "widgets/feature_text.h"
#include "widgets/param_controls.h"
#include "widgets/patch_sel_decorator.h"
#include "widgets/plug_wnd.h"
#include "widgets/text_label.h"

namespace {

// Every editor the factory makes goes with the panel it is on.
constexpr VisualObFlags kEditorFlags = visual_flags::kFillCellWidth | visual_flags::kTemporary;
constexpr int kEditBoxChars = 10;
constexpr platform::gfx::ColourRef kTextButtonOn = platform::gfx::Rgb(255, 255, 0);
constexpr platform::gfx::ColourRef kTextButtonOff = platform::gfx::Rgb(192, 192, 192);

// The two side by side in the group's first row (a missing second leaves the first alone), the
// group with the editor flags.
CVisualOb* SideBySide(CGroup* group, CVisualOb* first, CVisualOb* second) {
  group->AddChildAt(first, 0, 0);
  if (second != nullptr) group->AddChildAt(second, 0, 1);
  group->SetFlag(kEditorFlags, true);
  return group;
}

// The group that owns the value row whose editor it shows, so that the row goes after the
// editor has let go of it.
class KnobEditorGroup final : public CGroup {
 public:
  explicit KnobEditorGroup(generic_parameter& parameter) : m_valueRow(&parameter, ParamMsgMap::kValue) {}
  ParamMsgMap& ValueRow() { return m_valueRow; }

 private:
  ParamMsgMap m_valueRow;
};

// Shared by the list editor, whose caller gives the width, and the combo box, whose width is
// worked out from the enum list.
CMyCombobox* NewComboBox(generic_parameter& parameter, int widthInChars) {
  auto* combo = new CMyCombobox;
  combo->SetWidthInChars(widthInChars);
  combo->SetFlag(kEditorFlags, true);
  combo->SetParameter(&parameter);
  return combo;
}

}  // namespace

CVisualOb* WidgetVisualFactory::CreateModuleWindow(CUG& module, int viewKind) {
  auto* box = new Ctl_Wnd(module);
  // The comparison is passed as the on/off value, so any other view kind clears the flag.
  box->SetFlag(visual_flags::kButtonFace, viewKind == view_kind::kStructure);
  return box;
}

CVisualOb* WidgetVisualFactory::CreatePlugWindow(CPlug2& plug) { return new CPlugWnd(plug); }

CVisualOb* WidgetVisualFactory::CreateRangeEditor(generic_parameter& parameter) {
  // The field's type is fixed to PT_ENUM here, whereas CreateEditBox takes the type from the
  // parameter.
  auto* edit = new CMyEdit(PT_ENUM);
  edit->SetFlag(kEditorFlags, true);
  edit->SetTabOrder(1);
  edit->SetParameter(&parameter);
  auto* spin = new CMySpinButtonCtrl;
  // The spin button does not get the fill-width flag; only the field and the group around both do.
  spin->SetFlag(visual_flags::kTemporary, true);
  spin->SetBuddyEdit(edit);
  // Field and spin button are both bound to the one parameter, besides being linked as buddies.
  spin->SetParameter(&parameter);
  return SideBySide(new CGroup, edit, spin);
}

CVisualOb* WidgetVisualFactory::CreateListEditor(generic_parameter& parameter, int widthInChars) {
  return NewComboBox(parameter, widthInChars);
}

CVisualOb* WidgetVisualFactory::CreateToggleButton(generic_parameter& parameter, const std::string& image) {
  auto* button = new CMyBmpCtrl(image, new control_mapper_bmc_param(&parameter));
  // This sets the toggle apart from the knob, which is built the same way but leaves m_latch
  // alone.
  button->m_latch = true;
  button->SetFlag(visual_flags::kTemporary, true);
  return button;
}

CVisualOb* WidgetVisualFactory::CreateKnobEditor(generic_parameter& parameter) {
  auto* knob = new CMyBmpCtrl("knob_sm", new control_mapper_bmc_param(&parameter));
  knob->SetTabOrder(1);
  knob->SetFlag(visual_flags::kTemporary, true);
  // The group has to exist before the second editor, because that editor comes from the group's
  // own value row. Should CreateEditor give null, SideBySide leaves the knob alone in the row.
  auto* group = new KnobEditorGroup(parameter);
  return SideBySide(group, knob, group->ValueRow().CreateEditor());
}

CVisualOb* WidgetVisualFactory::CreateEditBox(generic_parameter& parameter, bool withBrowseButton) {
  auto* edit = new CMyEdit(parameter.GetDataType());
  edit->SetWidthInChars(kEditBoxChars);
  edit->SetFlag(kEditorFlags, true);
  edit->SetParameter(&parameter);
  if (!withBrowseButton) return edit;
  edit->SetTabOrder(1);
  auto* browse = new CMyBrowseButton;
  browse->SetTabOrder(2);
  browse->SetParameter(&parameter);
  return SideBySide(new CGroup, edit, static_cast<CWndOb*>(browse));
}

CVisualOb* WidgetVisualFactory::CreateIndicator(generic_parameter& parameter, const std::string& image) {
  return NewIndicator(parameter, image);
}

CVisualOb* WidgetVisualFactory::CreateValueLabel(generic_parameter& parameter) {
  // Text and rectangle start empty; the text comes from the parameter set below.
  auto* label = new CMyTextLabel({}, {}, true);
  label->SetFlag(kEditorFlags, true);
  label->SetParameter(&parameter);
  return label;
}

CVisualOb* WidgetVisualFactory::CreateListEntry(generic_feature& list, generic_feature& style) {
  auto* entry = new CMyListEntry;
  // The features are looked up by name, so these strings must match the names CMyListEntry uses.
  entry->FindControl("List")->Attach(&list);
  entry->FindControl("Style")->Attach(&style);
  return entry;
}

CVisualOb* WidgetVisualFactory::CreateTextButton(generic_parameter& parameter, const std::string& text) {
  // No mapper is needed, since SetParameter connects the button to its value.
  auto* button = new CMyTextButton(text, {}, kTextButtonOn, kTextButtonOff, nullptr);
  button->SetFlag(visual_flags::kTemporary, true);
  button->SetParameter(&parameter);
  return button;
}

CVisualOb* WidgetVisualFactory::CreateComboBox(generic_parameter& parameter, int lines) {
  CMyCombobox* combo = NewComboBox(parameter, ComboWidthInChars(parameter.GetEnumList()));
  combo->SetListLines(lines);
  return combo;
}

CVisualOb* WidgetVisualFactory::CreatePatchSelDecorator(CUG& module, CVisualOb* decorated) {
  // Tested before the bar is made, so with nothing to decorate no bar is allocated.
  if (decorated == nullptr) return nullptr;
  auto* bar = new CPatchSelDecorator(module);
  bar->AddChildAt(decorated, CPatchSelDecorator::kDecorated, 0);
  return bar;
}

CVisualOb* WidgetVisualFactory::CreateSequencerPanel(PatternSequencer& sequencer, bool drums) {
  return new ctl_step_seq(sequencer, drums);
}

// The leading :: is needed: without it the name would find this method, which would call itself
// without end.
void WidgetVisualFactory::OpenPatternCopyDialog(PatternSequencer& sequencer) { ::OpenPatternCopyDialog(sequencer); }

void WidgetVisualFactory::OpenProgramCopyDialog(CUG_with_patches& module) { ::OpenProgramCopyDialog(module); }

void WidgetVisualFactory::ShowAboutBox(platform::ui::Window* owner, const std::string& text) {
  ::ShowAboutBox(owner, text);
}
