#pragma once
// "Copy Programs": the program bar's " COPY" asks here for the first and last program of a range
// (both the current program at the start) and "Copy" copies the current program into it
// (CopyPatchToRange, each copy named "(Copy n) name"), then ends; a field out of the module's
// programs, or a last program before the first, fails with the usual message and copies nothing.
// "Cancel", Escape and the close box end without a copy. The dialog listens to the module and
// ends, copying nothing, when the module goes.

#include "document/notifier.h"
#include "platform/ui/dialog_template.h"

class CUG_with_patches;

class dlg_program_copy : public platform::ui::TemplateDialog, public Notifiable {
 public:
  static constexpr int kFirstField = 1040;
  static constexpr int kLastField = 1041;

  static const platform::ui::DialogTemplate& Template();

  ~dlg_program_copy() override;

  // Before Create.
  void SetModule(CUG_with_patches& module);
  bool Create(platform::ui::Screen& screen);
  void DoDataExchange(platform::ui::DataExchange& exchange) override;
  // The fields read and checked, the copy, the end.
  void OnOK() override;
  // The module going (8, 16) ends the dialog.
  void OnNotify(Notifier* source, int code, void* extra) override;
  using platform::ui::Window::OnNotify;

  int GetFirst() const { return m_first; }
  int GetLast() const { return m_last; }

 private:
  void StopListening();

  CUG_with_patches* m_module = nullptr;
  int m_count = 1;
  int m_first = 0;
  int m_last = 0;
};

// The dialog of the module on the screen whose handler runs (or was pumped last); a dialog
// already open there comes to the top instead. Nothing waits for it to end.
void OpenProgramCopyDialog(CUG_with_patches& module);
