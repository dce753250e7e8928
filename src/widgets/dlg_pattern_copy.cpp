/*
 * Runs the pattern copy dialog from its opening to the end of its sequencer. The opener hands each
 * dialog a sequencer, which fills the three numbers and registers the dialog as a listener on the
 * sequencer's module. Data exchange then ties those numbers to the edit fields, and each press of
 * the copy button reads them back before calling the sequencer. A non-null m_sequencer means the
 * dialog is still registered, so the pointer and the registration must change together.
 */
#include "widgets/dlg_pattern_copy.h"

#include <algorithm>

#include "document/cug.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/up_down.h"
#include "widgets/pattern_sequencer.h"

namespace {

using platform::ui::DialogItem;

// These ids must match the three upDown items in the template, or a spin keeps its default range.
constexpr int kSpins[] = {1031, 1029, 1030};

}  // namespace

const platform::ui::DialogTemplate& dlg_pattern_copy::Template() {
  static const platform::ui::DialogTemplate kTemplate{
      "Pattern Copy",
      true,
      186,
      86,
      "MS Sans Serif",
      8,
      {
          {platform::ui::IDOK, DialogItem::Kind::button, platform::ui::BS_DEFPUSHBUTTON, "Close", 129, 7, 50, 14},
          {kSourceField, DialogItem::Kind::edit, platform::ui::ES_AUTOHSCROLL, "", 16, 44, 38, 12},
          {1031, DialogItem::Kind::upDown, platform::ui::kFieldSpinStyle, "", 54, 42, 11, 16},
          {kCopyButton, DialogItem::Kind::button, platform::ui::BS_PUSHBUTTON, "Copy ->", 78, 42, 42, 16},
          {kFirstField, DialogItem::Kind::edit, platform::ui::ES_AUTOHSCROLL, "", 130, 38, 38, 12},
          {1029, DialogItem::Kind::upDown, platform::ui::kFieldSpinStyle, "", 169, 36, 11, 16},
          {kLastField, DialogItem::Kind::edit, platform::ui::ES_AUTOHSCROLL, "", 130, 54, 38, 12},
          {1030, DialogItem::Kind::upDown, platform::ui::kFieldSpinStyle, "", 169, 52, 11, 16},
          {-1, DialogItem::Kind::staticText, platform::ui::SS_LEFT, "To Pattern Range", 118, 28, 61, 8},
          {-1, DialogItem::Kind::staticText, platform::ui::SS_LEFT, "From Pat", 16, 33, 41, 10},
      }};
  return kTemplate;
}

dlg_pattern_copy::~dlg_pattern_copy() { StopListening(); }

void dlg_pattern_copy::SetPatternSequencer(PatternSequencer& sequencer) {
  // Leaves the previous module first, since the pointer needed to do so is overwritten on the next
  // line.
  StopListening();
  m_sequencer = &sequencer;
  sequencer.GetModule().AddListener(this);
  m_source = sequencer.GetCurrentPattern();
  // Source 5 proposes 6; source 31 gives min(32, 31), so the range starts on the source itself.
  m_first = std::min(m_source + 1, kMaxPattern);
  m_last = m_first;
}

void dlg_pattern_copy::StopListening() {
  // A second call does nothing, so the destructor may run after OnNotify has already ended the
  // registration.
  if (m_sequencer != nullptr) m_sequencer->GetModule().RemoveListener(this);
  m_sequencer = nullptr;
}

bool dlg_pattern_copy::Create(platform::ui::Screen& screen) {
  if (!TemplateDialog::Create(screen, Template())) return false;
  for (const int id : kSpins) {
    // The same limits as in DoDataExchange, so the arrows cannot produce a number that the check
    // refuses.
    if (auto* spin = dynamic_cast<platform::ui::UpDown*>(GetDlgItem(id))) spin->SetRange(0, kMaxPattern);
  }
  return true;
}

void dlg_pattern_copy::DoDataExchange(platform::ui::DataExchange& exchange) {
  exchange.Text(kSourceField, m_source);
  exchange.MinMaxInt(m_source, 0, kMaxPattern);
  exchange.Text(kFirstField, m_first);
  exchange.MinMaxInt(m_first, 0, kMaxPattern);
  exchange.Text(kLastField, m_last);
  exchange.MinMaxInt(m_last, 0, kMaxPattern);
}

void dlg_pattern_copy::OnCopy() {
  // The fields are read first, so a bad entry is checked even when the sequencer has gone.
  if (!UpdateData(true) || m_sequencer == nullptr) return;
  m_sequencer->CopyPattern(m_source, m_first, m_last);
}

void dlg_pattern_copy::OnCommand(int id, int code, platform::ui::Window* from) {
  if (id == kCopyButton) {
    OnCopy();
  } else {
    TemplateDialog::OnCommand(id, code, from);
  }
}

void dlg_pattern_copy::OnNotify(Notifier* source, int code, void* /*extra*/) {
  if (code != notify_code::kGoingAway && code != notify_code::kRemoved) return;
  // The sequencer may be half destroyed: only its notifier part is still there.
  source->RemoveListener(this);
  // Cleared without StopListening, which would call GetModule on the dying sequencer; the
  // destructor then finds null and leaves it alone.
  m_sequencer = nullptr;
  EndDialog(platform::ui::IDCANCEL);
}

void OpenPatternCopyDialog(PatternSequencer& sequencer) {
  platform::ui::Screen* screen = platform::ui::CurrentScreen();
  // Without a current screen the request is dropped silently.
  if (screen == nullptr) return;
  platform::ui::ShowOnePerScreen<dlg_pattern_copy>(*screen,
                                                   [&](dlg_pattern_copy& dialog) { dialog.SetPatternSequencer(sequencer); });
}
