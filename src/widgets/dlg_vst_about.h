#pragma once
// The About box: the project's about text centred in a read-only field, a credit line for the
// plug-in interface and "OK". A bordered popup without a caption; "OK", Return and Escape end it.

#include <string>

#include "platform/ui/dialog_template.h"

class dlg_vst_about : public platform::ui::TemplateDialog {
 public:
  static constexpr int kTextField = 1055;

  static const platform::ui::DialogTemplate& Template();

  // Before Create.
  void SetText(std::string text) { m_text = std::move(text); }
  bool Create(platform::ui::Screen& screen) { return TemplateDialog::Create(screen, Template()); }
  void DoDataExchange(platform::ui::DataExchange& exchange) override;

 private:
  std::string m_text;
};

// Over the owner's screen (without an owner, the screen whose handler runs); one per screen, a
// second request raises the one open. Nothing for an empty text; nothing waits for it to end.
void ShowAboutBox(platform::ui::Window* owner, const std::string& text);
