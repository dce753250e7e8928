/*
 * Lays out and paints a label's text afresh at each OnPaint, keeping no lines between paints. The
 * style picks the layout: CutAtTheLeft gives one shortened line, otherwise WrapText breaks the
 * text, and both feed the same drawing loop.
 */
#include "platform/ui/static_text.h"

#include <algorithm>

#include "platform/gfx/colour.h"
#include "platform/ui/drawing.h"

namespace platform::ui {

bool StaticText::Create(std::string_view text, std::uint32_t style, const Rect& rect, Window& parent, int id) {
  if (!Window::Create({gfx::GetSysColorBrush(gfx::kColourButtonFace)}, style, rect, parent, id)) return false;
  SetWindowText(text);
  return true;
}

// Drops bytes from the front, taking each one's advance off the measured width, until the rest and
// the dots fit. With a text of 80, dots of 9 and a width of 50 it stops once the rest is 41 or
// less. When even the dots are too wide, they come back alone.
std::string CutAtTheLeft(gfx::Font& font, std::string_view text, int width) {
  int rest = font.TextExtent(text).cx;
  if (rest <= width) return std::string(text);
  constexpr std::string_view kDots = "...";
  const int dots = font.TextExtent(kDots).cx;
  std::size_t start = 0;
  while (start < text.size() && dots + rest > width) rest -= font.AdvanceOf(static_cast<std::uint8_t>(text[start++]));
  return std::string(kDots) + std::string(text.substr(start));
}

void StaticText::OnPaint(PaintDc& dc) {
  Rect client;
  GetClientRect(&client);
  gfx::Font& font = *GetFont();
  const int width = static_cast<int>(client.Width());
  std::vector<std::string> lines = (GetStyle() & SS_PATHELLIPSIS) != 0
                                       ? std::vector<std::string>{CutAtTheLeft(font, GetWindowText(), width)}
                                       : WrapText(font, GetWindowText(), width);
  dc.SelectObject(GetFont());
  dc.SetBkMode(gfx::kTransparent);
  dc.SetTextColor(gfx::GetSysColor(IsWindowEnabled() ? gfx::kColourWindowText : gfx::kColourGreyText));
  const bool centred = (GetStyle() & SS_CENTER) != 0;
  if (centred) dc.SetTextAlign(gfx::kAlignCentre);
  const int x = centred ? width / 2 : 0;
  // Text taller than the client starts at 0, so its first lines stay in view; two lines of 13 in a
  // height of 40 start at 7.
  int y = std::max(0, static_cast<int>(client.Height() - static_cast<int>(lines.size()) * font.Height()) / 2);
  for (const std::string& line : lines) {
    dc.ExtTextOut(x, y, gfx::kTextOutClipped, &client, line);
    y += font.Height();
  }
  dc.SetTextAlign(gfx::kAlignLeft);
}

}  // namespace platform::ui
