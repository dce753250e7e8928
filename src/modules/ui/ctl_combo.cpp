/*
 * Builds the panel widgets for one list choice and passes the list's value range to the engine
 * half. The list comes from the input that "Choice" feeds, through GetEnumList, which the widget
 * builders and HandBoundsTo both start from. BuildVisual picks a builder by appearance, and each
 * builder ties its widgets to this object as their parameter. When the connected list changes,
 * OnPlugNotice updates a running engine first and then the panel.
 */
#include "modules/ui/ctl_combo.h"

#include <utility>

#include "base/utility.h"
#include "document/container.h"
#include "document/list_text.h"
#include "document/plug.h"
#include "document/visual_factory.h"
#include "gui/layout_groups.h"
#include "gui/multi_line.h"
#include "modules/ui/list_entry_layout.h"
#include "modules/ui/ug_combobox.h"
#include "registry/module_class_binding.h"
#include "skins/skin_info.h"
#include "widgets/bitmap_control.h"
#include "widgets/param_controls.h"
#include "widgets/text_label.h"

const platform::archive::ClassRecord Ctl_Combo::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_Combo>("Ctl_Combo", 1);

OV_DOCUMENT_CLASS(Ctl_Combo);

namespace {

constexpr const char* kNoList = "<none>";
constexpr const char* kItemFont = "selector_text";
constexpr const char* kSwitchFont = "switch_label";
// Grids and labels share their cells' width.
constexpr VisualObFlags kCellFlags = visual_flags::kTemporary | visual_flags::kFillCellWidth;

CGroup* NewGrid() {
  auto* grid = new CGroup;
  grid->SetFlag(kCellFlags, true);
  return grid;
}

// The entry text is for controls that stand for one item of a list; the stepping and rotary
// controls leave it empty.
CMyBmpCtrl* NewListControl(Ctl_Combo& combo, const char* image, int mode, std::string entry = {}) {
  auto* control = new CMyBmpCtrl(image, new control_mapper_bmc_enum(&combo, mode, std::move(entry)));
  control->SetFlag(visual_flags::kTemporary, true);
  return control;
}

CMyTextLabel* NewLabel(std::string text, const char* font) {
  auto* label = new CMyTextLabel(std::move(text), {}, true);
  label->SetFlag(kCellFlags, true);
  label->SetFontCategory(font);
  return label;
}

}  // namespace

Ctl_Combo::Ctl_Combo(Module_Info* type) : CControl(type) { SetDatatype(kInteger); }

void Ctl_Combo::BuildVisual(ModuleFrame& frame) {
  CUG::BuildVisual(frame);
  frame.AsVisual().SetFlag(visual_flags::kThickBorder, true);
  const int appearance = GetAppearance();
  switch (appearance) {
    case kComboBox: {
      auto* combo = new CMyCombobox;
      combo->SetWidthInChars(ComboWidthInChars(GetEnumList()));
      combo->SetFlag(visual_flags::kTemporary, true);
      combo->SetParameter(this);
      // Added only when absent, so that the combo is not registered as a listener twice.
      if (!generic_parameter::HasListener(combo)) generic_parameter::AddListener(combo);
      frame.AddChild(combo);
      break;
    }
    case kLedStack:
    case kLabeledLedStack:
    case kButtonStack: BuildStack(frame, appearance); break;
    case kSelector:
    case kUpDownSelect: BuildSelector(frame, appearance); break;
    case kRotarySwitch:
    case kRotaryNoText: BuildRotary(frame, appearance); break;
    default: break;
  }
}

// Lays out one row per shown item, with the LED or button in column 0 and, except for the plain
// LED stack, its label in column 1. Buttons pick an item directly. LEDs are read-only, so their
// grid is set to the right of a button that steps to the next item.
void Ctl_Combo::BuildStack(ModuleFrame& frame, int appearance) {
  const bool buttons = appearance == kButtonStack;
  CGroup* items = NewGrid();
  int row = 0;
  for (const enum_entry& item : list_entry_layout::ShownItems(GetEnumList())) {
    // The control is given the item's value as text, not its row, so in a list whose third item
    // has the value 5, row 2 carries "5".
    CMyBmpCtrl* pick = NewListControl(*this, buttons ? "button_sm" : "led", control_mapper_bmc_enum::kPrevious,
                                      IntToText(item.value));
    pick->m_latch = buttons;
    pick->SetFlag(visual_flags::kReadOnly, !buttons);
    pick->SetTabOrder(item.value);
    items->AddChildAt(pick, row, 0);
    if (appearance != kLedStack) items->AddChildAt(NewLabel(item.text, kItemFont), row, 1);
    ++row;
  }
  if (buttons) {
    frame.AddChild(items);
    return;
  }
  CMyBmpCtrl* step = NewListControl(*this, "button_sm", control_mapper_bmc_enum::kNext);
  step->SetTabOrder(1);
  CGroup* outer = NewGrid();
  outer->AddChildAt(step, 0, 0);
  outer->AddChildAt(items, 0, 1);
  frame.AddChild(outer);
}

// Both forms show the current choice in a label. The selector puts one "next" button before it;
// the arrow form puts "previous" and "next" there, which moves the label from column 1 to column
// 2.
void Ctl_Combo::BuildSelector(ModuleFrame& frame, int appearance) {
  CMyTextLabel* shown = NewLabel({}, kItemFont);
  // The label is created empty and bound to this parameter, as it shows the current choice and not
  // a fixed item.
  shown->SetParameter(this);
  CGroup* grid = NewGrid();
  CMyBmpCtrl* next = NewListControl(*this, appearance == kSelector ? "button_sm" : "arrow_right", control_mapper_bmc_enum::kNext);
  next->SetTabOrder(1);
  if (appearance == kSelector) {
    grid->AddChildAt(next, 0, 0);
    grid->AddChildAt(shown, 0, 1);
  } else {
    CMyBmpCtrl* previous = NewListControl(*this, "arrow_left", control_mapper_bmc_enum::kPrevious);
    previous->SetTabOrder(1);
    grid->AddChildAt(previous, 0, 0);
    grid->AddChildAt(next, 0, 1);
    grid->AddChildAt(shown, 0, 2);
  }
  frame.AddChild(grid);
}

// The knob's start and sweep come from a plan made from the list's range and the font size.
// Without text that is enough. With text, the knob's size goes into the plan as well, which then
// also places a tick and a label for each shown item around the knob.
void Ctl_Combo::BuildRotary(ModuleFrame& frame, int appearance) {
  const std::string list = GetEnumList();
  int lowest = 0;
  int highest = 0;
  GetEnumRange(list, lowest, highest);
  const SkinFontInfo& font = SkinOrBuiltIn(frame.AsVisual()).FindFont(kSwitchFont);
  CMyBmpCtrl* knob = NewListControl(*this, "switch_rotary", control_mapper_bmc_enum::kRange);
  knob->SetTabOrder(1);
  if (appearance == kRotaryNoText) {
    // No knob size is needed here, because just the plan's two turn values are used.
    const list_entry_layout::RotaryPlan plan = list_entry_layout::PlanRotary(lowest, highest, font.GetSize(), {});
    knob->m_wrapOffset = static_cast<float>(plan.startTurns);
    knob->m_wrapScale = static_cast<float>(plan.sweepTurns);
    frame.AddChild(knob);
    return;
  }
  auto* group = new GroupLoose;
  group->SetFlag(kCellFlags, true);
  // The group joins the frame first, then the knob and labels join the group, and only then is a
  // preferred size asked for. Keep this order, so that widgets are measured in their place on the
  // panel.
  frame.AddChild(group);
  group->Append(knob);
  const list_entry_layout::RotaryPlan plan =
      list_entry_layout::PlanRotary(lowest, highest, font.GetSize(), knob->GetPreferredSize());
  knob->m_wrapOffset = static_cast<float>(plan.startTurns);
  knob->m_wrapScale = static_cast<float>(plan.sweepTurns);
  knob->SetRect(plan.knob);
  // Counts the shown items. Labels are placed by this position and not by the item's value, so the
  // two may differ.
  std::int64_t position = 0;
  for (const enum_entry& item : list_entry_layout::ShownItems(list)) {
    CMyTextLabel* label = NewLabel(item.text, kSwitchFont);
    group->Append(label);
    const Point size = label->GetPreferredSize();
    const list_entry_layout::RotaryItem placed = list_entry_layout::PlaceItem(plan, position++, size);
    auto* tick = new MultiLine;
    tick->SetColour(static_cast<platform::gfx::ColourRef>(font.GetColour()));
    // The plan's first point starts the line and the loop draws on from the second, so a tick
    // needs at least one point.
    tick->MoveTo(placed.tick.front().x, placed.tick.front().y);
    for (std::size_t i = 1; i < placed.tick.size(); ++i) tick->LineTo(placed.tick[i].x, placed.tick[i].y);
    tick->FitRectToPoints();
    group->Append(tick);
    const Point at = placed.labelTopLeft;
    // The label's measured size is added to its planned corner: at (12, 4) with size 30 by 10, the
    // rectangle is (12, 4, 42, 14).
    label->SetRect({at.x, at.y, at.x + size.x, at.y + size.y});
  }
  // Comes last, once the knob, ticks and labels have their rectangles, because it moves the
  // group's children together.
  group->MoveChildrenToOrigin();
}

std::unique_ptr<ug_base> Ctl_Combo::CreateEngineObject() {
  std::unique_ptr<ug_base> made = CControl::CreateEngineObject();
  // The new object is passed on directly. A null one is harmless, as the loop in HandBoundsTo then
  // does not run.
  HandBoundsTo(made.get());
  return made;
}

void Ctl_Combo::HandBoundsTo(ug_base* first) const {
  int lowest = 0;
  int highest = 0;
  GetEnumRange(GetEnumList(), lowest, highest);
  for (ug_base* voice = first; voice != nullptr; voice = voice->GetNextClone()) {
    // Voices of another class are passed over, and the walk goes on to the next clone.
    if (auto* engine = dynamic_cast<ug_combobox*>(voice)) engine->SetBounds(lowest, highest);
  }
}

void Ctl_Combo::OnPlugNotice(CPlug2* sender, int code) {
  if (code == plug_notice::kListChanged) {
    // A running engine half and its voice clones pick over the new list too.
    HandBoundsTo(GetEngineObject());
    CContainer* parent = GetParent();
    // The other appearances are built from the list, so the container is told to rebuild them. A
    // drop-down list stays and reloads its items.
    if (GetAppearance() != kComboBox) {
      if (parent != nullptr) parent->Notify(notify_code::kPlugsChanged, static_cast<CDocOb*>(this));
    } else {
      NotifyListChanged();
    }
  } else if (code == plug_notice::kTakeValue && sender != nullptr) {
    SetValueText(sender->GetValueText());
  }
}

std::string Ctl_Combo::GetEnumList() const {
  const CPlug2* choice = GetPlug("Choice");
  const CPlug2* fed = choice != nullptr ? choice->GetConnectedPlug() : nullptr;
  std::string list = fed != nullptr ? fed->GetEnumList() : std::string();
  return list.empty() ? kNoList : list;
}
