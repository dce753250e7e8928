/*
 * Shows a given text in a small read-only popup. The text is stored in the dialog first and
 * reaches its field through the data exchange.
 */
#include "widgets/dlg_vst_about.h"

#include "platform/ui/data_exchange.h"

namespace {

using platform::ui::DialogItem;

}  // namespace

const platform::ui::DialogTemplate& dlg_vst_about::Template() {
  static const platform::ui::DialogTemplate kTemplate{
      "",
      false,
      186,
      167,
      "MS Sans Serif",
      8,
      {
          {kTextField, DialogItem::Kind::edit,
           platform::ui::ES_MULTILINE | platform::ui::ES_CENTER | platform::ui::ES_READONLY, "", 7, 7, 172, 139},
          {platform::ui::IDOK, DialogItem::Kind::button, platform::ui::BS_DEFPUSHBUTTON, "OK", 160, 151, 23, 14},
          {-1, DialogItem::Kind::staticText, platform::ui::SS_LEFT, "VST PlugIn Technology by Steinberg", 0, 159, 156, 8},
      }};
  return kTemplate;
}

// No check follows, as the field is read-only.
void dlg_vst_about::DoDataExchange(platform::ui::DataExchange& exchange) { exchange.Text(kTextField, m_text); }

void ShowAboutBox(platform::ui::Window* owner, const std::string& text) {
  if (text.empty()) return;
  // IsWindow is asked before the owner is dereferenced; an owner that is no longer a window falls
  // back to the current screen, as a missing one does.
  platform::ui::Screen* screen = platform::ui::IsWindow(owner) ? owner->GetScreen() : platform::ui::CurrentScreen();
  if (screen == nullptr) return;
  platform::ui::ShowOnePerScreen<dlg_vst_about>(*screen, [&](dlg_vst_about& dialog) { dialog.SetText(text); });
}
