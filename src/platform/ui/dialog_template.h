#pragma once
// Dialogs laid out by a template, as the class library's resources describe them: a caption, a
// frame, a size and the controls' places in dialog units, and a font. A dialog unit is a quarter
// of the font's average character width across and an eighth of its height down.
//
// A template dialog owns its controls and makes them in template order; an up-down with
// UDS_AUTOBUDDY takes the control made just before it as its buddy. Its data moves between the
// fields and the dialog's own values in DoDataExchange: the end of Create fills the fields from
// the values, "OK" (IDOK) reads and validates them and ends the dialog only when they pass.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/screen.h"

namespace platform::ui {

class DataExchange;

// number * numerator / denominator, rounded half away from 0; -1 when the denominator is 0 or the
// result does not fit.
int MulDiv(int number, int numerator, int denominator);

struct DialogItem {
  enum class Kind { button, edit, upDown, staticText };
  int id;
  Kind kind;
  std::uint32_t style;  // BS_, ES_, UDS_ or SS_ bits; visible and tab stops are the kind's
  std::string text;
  int x, y, width, height;  // dialog units
};

struct DialogTemplate {
  std::string caption;
  bool captionBar;  // a modal frame with the caption and a close box; else a bordered popup
  int width, height;  // dialog units
  std::string fontName;
  int fontPoints;
  std::vector<DialogItem> items;
};

// The pixels of one dialog unit's worth of character: cx the average width, cy the height.
struct DialogBaseUnits {
  int cx;
  int cy;
};
DialogBaseUnits BaseUnitsOf(gfx::Font& font);
// A rectangle in dialog units (x, y, width, height) in pixels.
Rect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);
// The template's font at 96 pixels per inch.
std::shared_ptr<gfx::Font> TemplateFont(const DialogTemplate& dialogTemplate);

class TemplateDialog : public Dialog {
 public:
  ~TemplateDialog() override;

  // Hidden, with every control of the template, the fields filled.
  bool Create(Screen& screen, const DialogTemplate& dialogTemplate);
  // From the fields to the values and validated (save), or from the values to the fields;
  // false when a field failed.
  bool UpdateData(bool save);
  // Reads and validates; ends with IDOK when that passed.
  virtual void OnOK();
  virtual void DoDataExchange(DataExchange&) {}

  void OnCommand(int id, int code, Window* from) override;

 private:
  std::unique_ptr<Window> MakeItem(const DialogItem& item, const Rect& rect, Window* before);

  std::vector<std::unique_ptr<Window>> m_items;
};

// One dialog of the class per screen, which the screen keeps: when there is one it comes to the
// top; else a new one is prepared, made with Create (screen), shown, and released at its end.
// Answers the dialog; null when it could not be made.
template <class OneDialog, class Prepare>
OneDialog* ShowOnePerScreen(Screen& screen, Prepare&& prepare) {
  for (const auto& kept : screen.Kept()) {
    if (auto* open = dynamic_cast<OneDialog*>(kept.get()); open != nullptr && IsWindow(open) && !open->Ending()) {
      open->BringWindowToTop();
      return open;
    }
  }
  auto made = std::make_unique<OneDialog>();
  prepare(*made);
  if (!made->Create(screen)) return nullptr;
  auto& dialog = static_cast<OneDialog&>(screen.Keep(std::move(made)));
  dialog.Show([&screen, &dialog](int) { screen.Release(dialog); });
  return &dialog;
}

}  // namespace platform::ui
