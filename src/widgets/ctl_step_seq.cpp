/*
 * Builds a sequencer's editing panel as nested groups of parameter editors, labels and buttons,
 * and stores the panel's rectangle in the sequencer's module. Open fills the groups, measures the
 * result, places it at the stored corner and then opens the base group. Header and step editors
 * are found by parameter name, while drum editors are placed in the order in which the module
 * lists its parameters. The two buttons reach the sequencer through menu mappers.
 */
#include "widgets/ctl_step_seq.h"

#include <memory>
#include <string>

#include "document/cug.h"
#include "widgets/buttons.h"
#include "widgets/control_mapper.h"
#include "widgets/pattern_sequencer.h"
#include "widgets/text_label.h"

namespace {

// The drum sequencer's rows (the accent and 16 drums): the selectors up to half of them fill the
// first row, the rest the second from column 1.
constexpr int kDrumRows = 17;
// 17 / 2 = 8 in whole numbers, used both as the last column of the first row and as the shift for
// the second.
constexpr int kFirstRowSelectors = kDrumRows / 2;
constexpr Rect kButtonRect{184, 0, 223, 20};
// Tells AddEditor to leave the editor's own tab order as it is.
constexpr int kNoTabOrder = -1;

CGroup& AddGroup(CGroup& parent, int row, int column, int tabOrder) {
  auto* group = new CGroup;
  // Temporary, so the group goes with the close; otherwise the next Open would add a second one
  // beside it.
  group->SetFlag(visual_flags::kTemporary, true);
  group->SetTabOrder(tabOrder);
  parent.AddChildAt(group, row, column);
  return *group;
}

void AddLabel(CGroup& group, const char* text, int row, int column) {
  auto* label = new CMyTextLabel(text, {}, true);
  label->SetFlag(visual_flags::kTemporary, true);
  group.AddChildAt(label, row, column);
}

// The editor the parameter makes of itself; nothing without a parameter or an editor.
void AddEditor(CGroup& group, generic_parameter* parameter, int row, int column, int tabOrder) {
  CVisualOb* editor = parameter != nullptr ? parameter->CreateEditor() : nullptr;
  if (editor == nullptr) return;
  if (tabOrder != kNoTabOrder) editor->SetTabOrder(tabOrder);
  group.AddChildAt(editor, row, column);
}

void AddButton(CGroup& group, const char* text, int kind, PatternSequencer& sequencer, int column) {
  // The button owns the mapper. The sequencer is passed twice, through its module and as the
  // command target; the Clear and Copy kinds use the target.
  auto* button = new CMyButton(text, kButtonRect, new control_mapper_bmc_menu(kind, &sequencer.GetModule(), 0, &sequencer));
  button->SetFlag(visual_flags::kTemporary, true);
  button->SetTabOrder(column + 1);
  group.AddChildAt(button, 0, column);
}

}  // namespace

ctl_step_seq::ctl_step_seq(PatternSequencer& sequencer, bool drums) : m_sequencer(sequencer), m_drums(drums) {
  SetDocOb(&sequencer.GetModule());
}

ctl_step_seq::~ctl_step_seq() { Close(); }

void ctl_step_seq::Open() {
  // Opened again without a close: the layout is there.
  if (IsOpen()) {
    CGroup::Open();
    return;
  }
  SetFlag(visual_flags::kTemporary | visual_flags::kMovable | visual_flags::kLocked, true);
  CGroup& header = AddGroup(*this, 0, 0, 1);
  CGroup& middle = AddGroup(*this, 1, 0, 2);
  BuildHeader(header);
  if (m_drums) {
    BuildDrums(middle, AddGroup(*this, 2, 0, 3));
  } else {
    BuildSteps(middle);
  }
  // Copied before any SetRect, because this class's SetRect writes each rectangle to the module
  // and the 1 x 1 one below would replace the stored corner.
  const Rect stored = m_sequencer.GetModule().GetViewRect(GetViewType());
  // Measured after the build, since the size comes from the children. A stored corner of (40, 30)
  // and a size of 300 x 120 end as 40, 30, 340, 150.
  const Point size = GetPreferredSize();
  SetRect({0, 0, 1, 1});
  SetRect(Rect{0, 0, size.x, size.y}.MovedTo(stored.left, stored.top));
  CGroup::Open();
}

void ctl_step_seq::SetRect(const Rect& rect) {
  CGroup::SetRect(rect);
  m_sequencer.GetModule().SetViewRect(GetViewType(), rect);
}

void ctl_step_seq::BuildHeader(CGroup& header) {
  CUG& module = m_sequencer.GetModule();
  // A name the module does not have leaves its cell empty, and the other cells keep their places.
  const auto editor = [&](const char* name, int row, int column, int tabOrder) {
    AddEditor(header, module.FindParameter(name, false), row, column, tabOrder);
  };
  editor("Beat", 0, 0, kNoTabOrder);
  AddLabel(header, "BPM", 1, 0);
  editor("BPM", 1, 1, 1);
  AddLabel(header, "Bar", 1, 2);
  editor("Bar", 1, 3, 2);
  editor("Mode", 1, 4, 3);
  AddLabel(header, "Pattern", 2, 0);
  editor("Pattern", 2, 1, 4);
  AddLabel(header, "Steps", 2, 2);
  editor("StepCount", 2, 3, 5);
  // Follows the header's editors, which take 1 to 5; the buttons inside start again at 1.
  CGroup& commands = AddGroup(header, 2, 4, 6);
  AddButton(commands, "Clear", control_mapper_bmc_menu::kClearPattern, m_sequencer, 0);
  AddButton(commands, "Copy", control_mapper_bmc_menu::kCopyPattern, m_sequencer, 1);
}

void ctl_step_seq::BuildSteps(CGroup& middle) {
  CUG& module = m_sequencer.GetModule();
  AddLabel(middle, "Note", 0, 2);
  AddLabel(middle, "Vel", 0, 3);
  AddLabel(middle, "Mod", 0, 4);
  AddLabel(middle, "Slide", 0, 5);
  AddLabel(middle, "Step", 1, 0);
  int column = 1;
  // The column doubles as the tab order and advances even when an editor is missing, so Note to
  // Slide stay in columns 2 to 5 under their labels.
  for (const char* name : {"StepNum", "Note", "Velocity", "Modulation", "Slide"}) {
    AddEditor(middle, module.FindParameter(name, false), 1, column, column);
    ++column;
  }
}

// The selectors all share one name, as do the cells, so a lookup by name could not tell them
// apart; their order in the iteration decides the place.
void ctl_step_seq::BuildDrums(CGroup& middle, CGroup& cells) {
  int selector = 0;
  int cell = 0;
  std::unique_ptr<GenericIterator<generic_parameter>> it = m_sequencer.GetModule().NewParameterIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    generic_parameter* parameter = it->CurrentItem();
    const std::string name = parameter->GetName();
    if (name == "BB") {
      const int n = selector++;
      const bool firstRow = n <= kFirstRowSelectors;
      // Selectors 0 to 8 take columns 0 to 8 of the first row. Number 9 goes to the second row at
      // 9 - 8 = 1 and number 16 to column 8, which leaves column 0 there empty.
      AddEditor(middle, parameter, firstRow ? 0 : 1, firstRow ? n : n - kFirstRowSelectors, n);
    } else if (name == "DB") {
      const int n = cell++;
      AddEditor(cells, parameter, 0, n, n + 1);
    }
  }
  // The cells overlap by two pixels.
  cells.SetSpacing(-2, 0);
}
