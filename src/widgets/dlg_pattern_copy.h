#pragma once
// "Pattern Copy": copies one pattern of a pattern sequencer into a range of patterns. Each
// "Copy ->" reads and checks the three fields (0 to 31, the patterns there are) and copies; the dialog stays open for the
// next copy. "Close" checks the fields once more and ends; Escape and the close box end at once.
// The dialog listens to the sequencer and ends, copying nothing, when the sequencer goes.

#include "document/notifier.h"
#include "platform/ui/dialog_template.h"

class PatternSequencer;

class dlg_pattern_copy : public platform::ui::TemplateDialog, public Notifiable {
 public:
  static constexpr int kSourceField = 1037;
  static constexpr int kFirstField = 1034;
  static constexpr int kLastField = 1035;
  static constexpr int kCopyButton = 1036;
  static constexpr int kMaxPattern = 31;

  static const platform::ui::DialogTemplate& Template();

  ~dlg_pattern_copy() override;

  // The source becomes the current pattern, the range the one after it (the last pattern for the
  // last); before Create.
  void SetPatternSequencer(PatternSequencer& sequencer);
  bool Create(platform::ui::Screen& screen);
  void DoDataExchange(platform::ui::DataExchange& exchange) override;
  // The fields read and checked, then the copy; nothing when a field fails.
  void OnCopy();

  void OnCommand(int id, int code, platform::ui::Window* from) override;
  // The sequencer going (8, 16) ends the dialog.
  void OnNotify(Notifier* source, int code, void* extra) override;
  using platform::ui::Window::OnNotify;

  int GetSource() const { return m_source; }
  int GetFirst() const { return m_first; }
  int GetLast() const { return m_last; }

 private:
  void StopListening();

  PatternSequencer* m_sequencer = nullptr;
  int m_source = 0;
  int m_first = 0;
  int m_last = 0;
};

// The dialog of the sequencer on the screen whose handler runs (or was pumped last); a dialog
// already open there comes to the top instead. Nothing waits for it to end.
void OpenPatternCopyDialog(PatternSequencer& sequencer);
