/*
 * Carries values between skinned controls and what they drive. SetValue takes a control's value to
 * a parameter or a module command; in the other direction, a parameter change arrives in
 * OnValueChanged, which pushes GetValue into the control. The list mapper works on the parameter's
 * list text, by arithmetic for a range and by walking the items otherwise, and writes its choice
 * back as text. The action mapper keeps no value: it acts on the return to 0 and passes menu
 * commands on to the sequencer or the module.
 */
#include "widgets/control_mapper.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/utility.h"
#include "document/cug_with_patches.h"
#include "document/doc_ob.h"
#include "document/list_text.h"
#include "gui/context_menu.h"
#include "widgets/bitmap_control.h"

namespace {

// Gives the value an entry stands for, not its position in the list; Step and RangeValue both
// count in these values.
int CurrentInt(const generic_parameter& parameter) { return StringToInt(parameter.GetValueText(), 10); }

}  // namespace

// ---- Parameter

void control_mapper_bmc_param::SetValue(float value) {
  if (generic_parameter* parameter = GetParameter()) parameter->SetValueNormalised(value);
}

float control_mapper_bmc_param::GetValue() {
  generic_parameter* const parameter = GetParameter();
  return parameter != nullptr ? parameter->GetValueNormalised() : 0.0f;
}

std::string control_mapper_bmc_param::GetCaption() {
  generic_parameter* const parameter = GetParameter();
  return parameter != nullptr ? parameter->GetHint() : std::string();
}

void control_mapper_bmc_param::OnValueChanged() {
  if (CMyBmpCtrl* control = GetControl()) control->SetValueNormalised(GetValue());
}

// ---- List

control_mapper_bmc_enum::control_mapper_bmc_enum(generic_parameter* parameter, int mode, std::string entry)
    : m_mode(mode), m_entry(std::move(entry)) {
  // Mode and entry are set by now, but no control is attached, so a value change arriving during
  // this call is ignored.
  SetParameter(parameter);
}

void control_mapper_bmc_enum::SetValue(float value) {
  generic_parameter* const parameter = GetParameter();
  if (parameter == nullptr) return;
  // Tested before the entry text, so in range mode an entry has no effect.
  if (m_mode == kRange) {
    parameter->SetValueNormalised(value);
    return;
  }
  if (!m_entry.empty()) {
    // The pick happens on the press; the 0 of the release must not write the entry again.
    if (value > 0.0f) parameter->SetValueText(m_entry);
    return;
  }
  // OnValueChanged leaves stepping controls alone, so this call is what shows the press and the
  // release.
  if (CMyBmpCtrl* control = GetControl()) control->SetValueNormalised(value);
  if (value <= 0.0f) return;
  if (const std::optional<int> chosen = Step(CurrentInt(*parameter))) parameter->SetValueText(IntToText(*chosen));
}

// Wraps at both ends. The caller must have checked that there is a parameter.
std::optional<int> control_mapper_bmc_enum::Step(int current) const {
  const std::string list = GetParameter()->GetEnumList();
  const bool next = m_mode == kNext;
  if (list.starts_with("range")) {
    // By arithmetic: a range may hold 2^32 items.
    int low = 0;
    int high = 0;
    GetEnumRange(list, low, high);
    if (low > high) return std::nullopt;
    // With 0 to 3, next goes from 3 to 0 and previous from 0 to 3. A current value of 7 lies
    // outside, so next gives 0 and previous 3. Comparing before adding or subtracting also keeps
    // the result from overflowing.
    if (next) return current >= low && current < high ? current + 1 : low;
    return current > low && current <= high ? current - 1 : high;
  }
  std::vector<int> values;
  it_enum_list items(list);
  for (items.First(); !items.IsDone(); items.Next()) values.push_back(items.CurrentItem()->value);
  if (values.empty()) return std::nullopt;
  // With values 2, 5 and 9, next from 5 gives 9 and from 9 gives 2, while previous from 2 gives 9.
  // A value not in the list starts at the front for next and at the back for previous.
  const auto at = std::find(values.begin(), values.end(), current);
  if (next) return at == values.end() || at + 1 == values.end() ? values.front() : *(at + 1);
  return at == values.end() || at == values.begin() ? values.back() : *(at - 1);
}

float control_mapper_bmc_enum::RangeValue() const {
  const generic_parameter& parameter = *GetParameter();
  int low = 0;
  int high = 0;
  GetEnumRange(parameter.GetEnumList(), low, high);
  if (high == low) return 0.0f;
  // From -10 to 10 a current 5 gives 15 / 20 = 0.75. The subtraction is done in double because the
  // span of two ints may not fit an int; equal bounds returned earlier, as they would divide by
  // zero.
  return static_cast<float>((static_cast<double>(CurrentInt(parameter)) - low) / (static_cast<double>(high) - low));
}

float control_mapper_bmc_enum::GetValue() {
  generic_parameter* const parameter = GetParameter();
  if (parameter == nullptr) return 0.0f;
  if (m_mode == kRange) return RangeValue();
  if (!m_entry.empty() && GetControl() != nullptr) return parameter->GetValueText() == m_entry ? 1.0f : 0.0f;
  return 0.0f;
}

std::string control_mapper_bmc_enum::GetCaption() {
  generic_parameter* const parameter = GetParameter();
  return parameter != nullptr ? parameter->GetHint() : std::string();
}

void control_mapper_bmc_enum::OnValueChanged() {
  CMyBmpCtrl* const control = GetControl();
  // A stepping button does not follow the parameter.
  if (control == nullptr || GetParameter() == nullptr || (m_mode != kRange && m_entry.empty())) return;
  control->SetValueNormalised(GetValue());
}

// ---- Actions

control_mapper_bmc_menu::control_mapper_bmc_menu(int kind, CUG* module, int, PatternCommandTarget* sequencer)
    : m_module(module), m_sequencer(sequencer), m_kind(kind) {}

// A CMyButton sends 1 on the press, which is passed over here, and 0 on the release, which runs
// the action once.
void control_mapper_bmc_menu::SetValue(float value) {
  // The release of the control.
  if (value != 0.0f || m_module == nullptr) return;
  switch (m_kind) {
    case kProgramNameMenu: m_module->OnMenuCommand(view_kind::kProperties, kProgramNameCommand); break;
    case kProgramMenu: {
      CMyBmpCtrl* const control = GetControl();
      generic_parameter* parameter = m_module->FindParameter("Program Name", false);
      // "Program Name" is preferred for the menu; "Program" stands in when the module lacks it.
      if (parameter == nullptr) parameter = m_module->FindParameter("Program", false);
      if (control == nullptr || parameter == nullptr) break;
      const Point at = control->LocalToScreen({0, 0});
      control->ShowProgramMenu(at.x, at.y, *parameter);
      break;
    }
    case kFileMenu: ShowFileMenu(); break;
    case kPreviousProgram: StepProgram(-1); break;
    case kNextProgram: StepProgram(1); break;
    case kClearPattern:
      if (m_sequencer != nullptr) m_sequencer->ClearPattern(true);
      break;
    case kCopyPattern:
      if (m_sequencer != nullptr) m_sequencer->ShowPatternCopyDialog();
      break;
    case kCopyPrograms: m_module->OnMenuCommand(view_kind::kPanel, menu_command::kCopyPrograms); break;
    default: break;
  }
}

void control_mapper_bmc_menu::ShowFileMenu() {
  if (m_textButton == nullptr) return;
  ContextMenu menu;
  CUG_with_patches::AppendProgramFileItems(menu);
  // Shared by all visuals, so it is set right before Track, to be in place while the menu is up.
  CVisualOb::MenuTarget = m_textButton;
  menu.Track(m_textButton->LocalToScreen({0, 0}), m_textButton->GetOwnerWindow());
}

// Relies on SetValue having checked m_module. Unlike the list mapper it does not wrap: with a
// maximum of 127, a step up from 127 gives 128 and changes nothing.
void control_mapper_bmc_menu::StepProgram(int step) {
  generic_parameter* const program = m_module->FindParameter("Program", false);
  if (program == nullptr) return;
  // Widened so that a step from the largest or smallest int cannot overflow.
  const long long next = static_cast<long long>(CurrentInt(*program)) + step;
  if (next < 0 || next > program->GetMaximum()) return;
  program->SetValueText(IntToText(static_cast<int>(next)));
}

void control_mapper_bmc_menu::OnMenuCommand(int viewKind, int commandId) {
  // With a sequencer every command goes to it, and the module is not asked.
  if (m_sequencer != nullptr) {
    m_sequencer->OnPatternMenuCommand(viewKind, commandId);
    return;
  }
  if (m_module == nullptr) return;
  // A container ignores menu commands, so the program bar's menus run the modules' own
  // handling of them, past any override.
  if (commandId >= menu_command::kFirstProgram && commandId <= menu_command::kLastProgram) {
    m_module->CUG::OnMenuCommand(viewKind, commandId);
    return;
  }
  switch (commandId) {
    case menu_command::kLoadBank:
    case menu_command::kLoadProgram:
    case menu_command::kSaveBank:
    case menu_command::kSaveProgram:
      // For a module without patches these four commands end here; they do not reach the default
      // case.
      if (auto* const patches = dynamic_cast<CUG_with_patches*>(m_module)) {
        patches->CUG_with_patches::OnMenuCommand(viewKind, commandId);
      }
      return;
    default: m_module->OnMenuCommand(viewKind, commandId); return;
  }
}
