/*
 * Turns a template in dialog units into a working dialog and ties its fields to the derived
 * class's values. Create picks the font, derives the unit size from it, makes the frame and
 * controls, and lastly fills the fields through UpdateData(false). The same DoDataExchange runs in
 * the other direction when OnOK calls UpdateData(true), so one override serves both loading and
 * saving.
 */
#include "platform/ui/dialog_template.h"

#include <cstdlib>
#include <limits>

#include "platform/ui/button.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/edit.h"
#include "platform/ui/static_text.h"
#include "platform/ui/up_down.h"

namespace platform::ui {

namespace {

constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;

}  // namespace

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product of two 32-bit numbers fits in 64 bits, so only the final result needs a range
  // check.
  const std::int64_t product = std::int64_t{number} * numerator;
  // Half the divisor is added before dividing: -5 * 1 / 2 has magnitude (5 + 1) / 2 = 3, giving
  // -3.
  const std::int64_t half = std::llabs(denominator) / 2;
  // Away from 0: the magnitude rounded, then the sign of the exact quotient.
  const std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(denominator);
  const bool negative = (product < 0) != (denominator < 0);
  const std::int64_t result = negative ? -magnitude : magnitude;
  return result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max() ? -1
                                                                                              : static_cast<int>(result);
}

DialogBaseUnits BaseUnitsOf(gfx::Font& font) {
  const int letters = font.TextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx;
  // Averages the 52 letters, rounding a half up: a total of 338 gives 338 / 26 = 13, then 14 / 2 =
  // 7 for a mean of 6.5.
  return {(letters / 26 + 1) / 2, font.Height()};
}

Rect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height) {
  // Converts the far edges, not the sizes, so items that touch in dialog units touch in pixels.
  // With cx = 6, x = 1 and width = 1 run from 2 to 3, although a width of 1 alone would round to
  // 2.
  return {MulDiv(x, units.cx, 4), MulDiv(y, units.cy, 8), MulDiv(x + width, units.cx, 4),
          MulDiv(y + height, units.cy, 8)};
}

std::shared_ptr<gfx::Font> TemplateFont(const DialogTemplate& dialogTemplate) {
  // A negative height asks for the character height without internal leading, as in LOGFONT. 8
  // points become 8 * 96 / 72 = 10.67, so -11.
  const int height = -MulDiv(dialogTemplate.fontPoints, kPixelsPerInch, kPointsPerInch);
  const gfx::LogFont& shared = DefaultGuiFont()->GetLogFont();
  if (height == shared.height && dialogTemplate.fontName == shared.faceName) return DefaultGuiFont();
  return gfx::Font::CreateFontIndirect({height, 400, false, false, 0, dialogTemplate.fontName});
}

// The controls in m_items are destroyed before the Dialog base, so they go while their parent
// object still exists.
TemplateDialog::~TemplateDialog() = default;

bool TemplateDialog::Create(Screen& screen, const DialogTemplate& dialogTemplate) {
  const std::shared_ptr<gfx::Font> font = TemplateFont(dialogTemplate);
  const DialogBaseUnits units = BaseUnitsOf(*font);
  const Rect client = DialogUnitsToPixels(units, 0, 0, dialogTemplate.width, dialogTemplate.height);
  // Before the frame is measured: the caption bar takes the font's height.
  SetFont(font, false);
  if (!Dialog::Create(screen, dialogTemplate.caption, {client.right, client.bottom}, dialogTemplate.captionBar)) {
    return false;
  }
  for (const DialogItem& item : dialogTemplate.items) {
    const Rect rect = DialogUnitsToPixels(units, item.x, item.y, item.width, item.height);
    // The last control made is passed as the possible buddy, so template order matters: an up-down
    // must come right after its field.
    std::unique_ptr<Window> control = MakeItem(item, rect, m_items.empty() ? nullptr : m_items.back().get());
    control->SetFont(font, false);
    m_items.push_back(std::move(control));
  }
  // Runs once the controls exist, since the exchange finds fields by id. Values meant to show at
  // first must be set before Create.
  UpdateData(false);
  return true;
}

std::unique_ptr<Window> TemplateDialog::MakeItem(const DialogItem& item, const Rect& rect, Window* before) {
  switch (item.kind) {
    case DialogItem::Kind::button: {
      auto button = std::make_unique<Button>();
      // Buttons and edits get WS_TABSTOP here; up-downs and static texts do not, so Tab passes
      // them unless the item's own style adds it.
      button->Create(item.text, WS_VISIBLE | WS_TABSTOP | item.style, rect, *this, item.id);
      return button;
    }
    case DialogItem::Kind::edit: {
      auto edit = std::make_unique<Edit>();
      edit->Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER | item.style, rect, *this, item.id);
      return edit;
    }
    case DialogItem::Kind::upDown: {
      auto upDown = std::make_unique<UpDown>();
      upDown->Create(WS_VISIBLE | item.style, rect, *this, item.id);
      if ((item.style & UDS_AUTOBUDDY) != 0) upDown->SetBuddy(before);
      return upDown;
    }
    case DialogItem::Kind::staticText:
    default: {
      auto text = std::make_unique<StaticText>();
      text->Create(item.text, WS_VISIBLE | item.style, rect, *this, item.id);
      return text;
    }
  }
}

bool TemplateDialog::UpdateData(bool save) {
  // A new exchange for each run, so an earlier failure does not block the next attempt.
  DataExchange exchange(*this, save);
  DoDataExchange(exchange);
  return !exchange.Failed();
}

void TemplateDialog::OnOK() {
  // When a field fails the dialog stays open, with the focus back in that field.
  if (UpdateData(true)) EndDialog(IDOK);
}

void TemplateDialog::OnCommand(int id, int code, Window* from) {
  // Caught before the base class, which would end the dialog on IDOK without reading the fields.
  // IDCANCEL still goes there and ends it with the values unread.
  if (id == IDOK) {
    OnOK();
  } else {
    Dialog::OnCommand(id, code, from);
  }
}

}  // namespace platform::ui
