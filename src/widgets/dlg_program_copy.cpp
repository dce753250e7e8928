/*
 * Runs the dialog that copies a module's current program over a range of its programs. The opener
 * passes in the module, whose program count and current program set the limits and starting values
 * before the controls are created. OK reads the fields back into the members, copies, announces
 * the change and closes. The dialog is registered as a listener as long as m_module is set, and a
 * departing module clears that pointer before the dialog ends.
 */
#include "widgets/dlg_program_copy.h"

#include <algorithm>

#include "base/utility.h"
#include "document/cug_with_patches.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/up_down.h"

namespace {

using platform::ui::DialogItem;

// Must match the ids of the two upDown items in the template.
constexpr int kRangeSpins[] = {1042, 1043};

// The program the bar shows.
int CurrentProgram(CUG_with_patches& module) {
  // The number comes from the parameter's displayed text, read as decimal; a module without that
  // parameter counts as being on program 0.
  const generic_parameter* program = module.FindParameter("Program", false);
  return program != nullptr ? StringToInt(program->GetValueText(), 10) : 0;
}

}  // namespace

const platform::ui::DialogTemplate& dlg_program_copy::Template() {
  static const platform::ui::DialogTemplate kTemplate{
      "Copy Programs",
      true,
      160,
      70,
      "MS Sans Serif",
      8,
      {
          {-1, DialogItem::Kind::staticText, platform::ui::SS_LEFT, "Copy the current program to programs", 8, 8, 144, 8},
          {-1, DialogItem::Kind::staticText, platform::ui::SS_LEFT, "From", 8, 24, 24, 8},
          {kFirstField, DialogItem::Kind::edit, platform::ui::ES_AUTOHSCROLL, "", 34, 22, 30, 12},
          {1042, DialogItem::Kind::upDown, platform::ui::kFieldSpinStyle, "", 64, 20, 11, 16},
          {-1, DialogItem::Kind::staticText, platform::ui::SS_LEFT, "to", 84, 24, 12, 8},
          {kLastField, DialogItem::Kind::edit, platform::ui::ES_AUTOHSCROLL, "", 98, 22, 30, 12},
          {1043, DialogItem::Kind::upDown, platform::ui::kFieldSpinStyle, "", 128, 20, 11, 16},
          {platform::ui::IDOK, DialogItem::Kind::button, platform::ui::BS_DEFPUSHBUTTON, "Copy", 46, 46, 50, 14},
          {platform::ui::IDCANCEL, DialogItem::Kind::button, platform::ui::BS_PUSHBUTTON, "Cancel", 102, 46, 50, 14},
      }};
  return kTemplate;
}

dlg_program_copy::~dlg_program_copy() { StopListening(); }

void dlg_program_copy::SetModule(CUG_with_patches& module) {
  StopListening();
  m_module = &module;
  module.AddListener(this);
  // At least 1, so that m_count - 1 is a valid upper limit for the clamp, the spins and the field
  // checks.
  m_count = std::max(module.GetProgramCount(), 1);
  // With 16 programs, a displayed 20 becomes 15 and a negative number becomes 0.
  m_first = std::clamp(CurrentProgram(module), 0, m_count - 1);
  m_last = m_first;
}

void dlg_program_copy::StopListening() {
  if (m_module != nullptr) m_module->RemoveListener(this);
  m_module = nullptr;
}

bool dlg_program_copy::Create(platform::ui::Screen& screen) {
  if (!TemplateDialog::Create(screen, Template())) return false;
  for (const int id : kRangeSpins) {
    if (auto* spin = dynamic_cast<platform::ui::UpDown*>(GetDlgItem(id))) spin->SetRange(0, m_count - 1);
  }
  return true;
}

void dlg_program_copy::DoDataExchange(platform::ui::DataExchange& exchange) {
  exchange.Text(kFirstField, m_first);
  exchange.MinMaxInt(m_first, 0, m_count - 1);
  exchange.Text(kLastField, m_last);
  // The lower limit is the first program just read above, so the order of these calls matters:
  // with 4 as first, a last of 3 fails.
  exchange.MinMaxInt(m_last, m_first, m_count - 1);
}

void dlg_program_copy::OnOK() {
  // A failed check returns before EndDialog, so the dialog stays open for a correction.
  if (!UpdateData(true)) return;
  if (m_module != nullptr) {
    m_module->CopyPatchToRange(m_first, m_last);
    // Sent after the copy, so listeners that read the programs see the new contents.
    m_module->NotifyProgramChanged();
  }
  EndDialog(platform::ui::IDOK);
}

void dlg_program_copy::OnNotify(Notifier* source, int code, void* /*extra*/) {
  if (code != notify_code::kGoingAway && code != notify_code::kRemoved) return;
  // The module may be half destroyed: only its notifier part is still there.
  source->RemoveListener(this);
  // Keeps the destructor and a later OnOK from calling into the module.
  m_module = nullptr;
  EndDialog(platform::ui::IDCANCEL);
}

void OpenProgramCopyDialog(CUG_with_patches& module) {
  platform::ui::Screen* screen = platform::ui::CurrentScreen();
  if (screen == nullptr) return;
  platform::ui::ShowOnePerScreen<dlg_program_copy>(*screen, [&](dlg_program_copy& dialog) { dialog.SetModule(module); });
}
