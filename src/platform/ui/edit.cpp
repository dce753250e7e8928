/*
 * Keeps the caret and the anchor as byte indexes into the window text; the selection is what lies
 * between them, in either order, and is empty when they are equal. Typed and deleted characters go
 * through Replace, which swaps the selection for new bytes and tells the parent, while arrow keys
 * and clicks go through MoveCaret. Both finish in KeepCaretInView, which sets m_offset, the
 * sideways scroll that painting subtracts and hit testing adds. Multi-line controls take no part
 * in this: they ignore keys and draw the text wrapped.
 */
#include "platform/ui/edit.h"

#include <algorithm>

#include "platform/gfx/colour.h"
#include "platform/ui/drawing.h"
#include "platform/ui/screen.h"
#include "platform/ui/up_down.h"

namespace platform::ui {

Edit::~Edit() {
  // The up-down points back at its buddy, so that pointer has to go before this object does.
  if (m_upDown != nullptr) m_upDown->m_buddy = nullptr;
}

bool Edit::Create(std::uint32_t style, const Rect& rect, Window& parent, int id) {
  return Window::Create({gfx::GetSysColorBrush(gfx::kColourWindow)}, style, rect, parent, id);
}

void Edit::SetReadOnly(bool readOnly) {
  m_readOnly = readOnly;
  InvalidateRect(nullptr);
}

void Edit::SetMargins(int left, int right) {
  m_leftMargin = std::max(0, left);
  m_rightMargin = std::max(0, right);
  KeepCaretInView();
  InvalidateRect(nullptr);
}

void Edit::SetSel(int start, int end) {
  const auto size = static_cast<int>(GetWindowText().size());
  // The order of the two ends is kept: SetSel(4, 1) leaves the anchor at 4 and the caret at 1,
  // while GetSel reports 1 and 4.
  if (end < 0 || end > size) end = size;
  m_anchor = std::clamp(start, 0, size);
  m_caret = end;
  KeepCaretInView();
  InvalidateRect(nullptr);
}

void Edit::GetSel(int* start, int* end) const {
  *start = std::min(m_anchor, m_caret);
  *end = std::max(m_anchor, m_caret);
}

int Edit::TextX(int index) const {
  const std::string& text = GetWindowText();
  return GetFont()->TextExtent(std::string_view(text).substr(0, static_cast<std::size_t>(index))).cx;
}

int Edit::IndexAt(int x) const {
  const std::string& text = GetWindowText();
  gfx::Font& font = *GetFont();
  int at = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int advance = font.AdvanceOf(static_cast<std::uint8_t>(text[i]));
    // A click on the left half of a character lands before it, on the right half after it. With
    // advances of 8, x = 3 gives index 0 and x = 4 to 11 gives 1.
    if (x < at + advance / 2) return static_cast<int>(i);
    at += advance;
  }
  return static_cast<int>(text.size());
}

void Edit::KeepCaretInView() {
  Rect client;
  GetClientRect(&client);
  // At least 1, even when the margins are wider than the control.
  const int room = std::max(1, static_cast<int>(client.Width()) - m_leftMargin - m_rightMargin);
  const int x = TextX(m_caret);
  // Puts the caret in the last visible column: with room 100 and the caret at 130 the offset
  // becomes 31, and the caret shows at 99.
  if (x - m_offset >= room) m_offset = x - room + 1;
  if (x < m_offset) m_offset = x;
  // Pulls the text back when it got shorter, so that no needless gap stays at the right: 50 pixels
  // of text in a room of 100 give offset 0. The extra pixel is the column of a caret behind the
  // last character.
  m_offset = std::max(0, std::min(m_offset, std::max(0, TextX(static_cast<int>(GetWindowText().size())) - room + 1)));
}

void Edit::MoveCaret(int index, bool extend) {
  // The clamp lets the arrow keys pass caret - 1 or + 1 without looking at the ends of the text.
  m_caret = std::clamp(index, 0, static_cast<int>(GetWindowText().size()));
  if (!extend) m_anchor = m_caret;
  KeepCaretInView();
  InvalidateRect(nullptr);
}

void Edit::Replace(std::string_view text) {
  int start = 0;
  int end = 0;
  GetSel(&start, &end);
  // Nothing to remove and nothing to insert, as with Back at the start of the text: no EN_CHANGE.
  if (start == end && text.empty()) return;
  std::string value = GetWindowText();
  value.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text);
  // Not as a set text, which would move the caret.
  m_replacing = true;
  SetWindowText(value);
  m_replacing = false;
  // Behind the inserted bytes, with no selection: one byte typed over 2 to 5 leaves the caret at
  // 3.
  m_caret = m_anchor = start + static_cast<int>(text.size());
  KeepCaretInView();
  InvalidateRect(nullptr);
  // Sent last, so that a parent that asks for the text, caret or offset from its handler gets the
  // new state.
  NotifyParent(EN_CHANGE);
}

void Edit::OnSetText() {
  // Replace places the caret and notifies by itself; going on here would send EN_CHANGE twice for
  // one edit.
  if (m_replacing) return;
  m_caret = m_anchor = 0;
  m_offset = 0;
  InvalidateRect(nullptr);
  if (!MultiLine()) NotifyParent(EN_CHANGE);
}

void Edit::OnChar(unsigned ch, unsigned /*repeat*/, unsigned /*flags*/) {
  if (IsReadOnly() || MultiLine()) return;
  if (ch == VK_BACK) {
    int start = 0;
    int end = 0;
    GetSel(&start, &end);
    // With no selection the byte before the caret is selected, and Replace removes it.
    if (start == end && start > 0) m_anchor = start - 1;
    Replace({});
  } else if (ch >= 0x20 && ch != 0x7F && ch <= 0xFF) {
    // Control characters never reach the text; a character is one byte.
    const char byte = static_cast<char>(ch);
    Replace(std::string_view(&byte, 1));
  }
}

void Edit::OnKeyDown(unsigned vk, unsigned /*repeat*/, unsigned /*flags*/) {
  if (MultiLine()) return;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const auto size = static_cast<int>(GetWindowText().size());
  switch (vk) {
    case VK_UP:
    case VK_DOWN:
      if (m_upDown != nullptr && (m_upDown->GetStyle() & UDS_ARROWKEYS) != 0) m_upDown->Step(vk == VK_UP ? 1 : -1);
      break;
    case VK_LEFT:
      MoveCaret(m_caret - 1, shift);
      break;
    case VK_RIGHT:
      MoveCaret(m_caret + 1, shift);
      break;
    case VK_HOME:
      MoveCaret(0, shift);
      break;
    case VK_END:
      MoveCaret(size, shift);
      break;
    case VK_DELETE:
      if (IsReadOnly()) break;
      // The counterpart of Back: selects the byte after the caret. At the end of the text the
      // selection stays empty and Replace does nothing.
      if (m_anchor == m_caret && m_caret < size) m_anchor = m_caret + 1;
      Replace({});
      break;
    default:
      break;
  }
}

void Edit::OnLButtonDown(unsigned flags, Point point) {
  SetFocus();
  // Taking the focus notifies the parent, whose handler may destroy this window, so it is checked
  // before any member is used.
  if (!IsWindow(this) || MultiLine()) return;
  MoveCaret(IndexAt(point.x - m_leftMargin + m_offset), (flags & MK_SHIFT) != 0);
}

void Edit::OnSetFocus(Window* /*old*/) {
  InvalidateRect(nullptr);
  NotifyParent(EN_SETFOCUS);
}

void Edit::OnKillFocus(Window* /*next*/) {
  InvalidateRect(nullptr);
  NotifyParent(EN_KILLFOCUS);
}

void Edit::OnPaint(PaintDc& dc) {
  Rect client;
  GetClientRect(&client);
  dc.SelectObject(GetFont());
  dc.SetBkMode(gfx::kTransparent);
  // Read-only greys the background only; the text turns grey just when the window is disabled.
  const bool grey = IsReadOnly() || !IsWindowEnabled();
  dc.FillSolidRect(client, gfx::GetSysColor(grey ? gfx::kColourButtonFace : gfx::kColourWindow));
  dc.SetTextColor(gfx::GetSysColor(IsWindowEnabled() ? gfx::kColourWindowText : gfx::kColourGreyText));
  MultiLine() ? DrawMultiLine(dc, client) : DrawSingleLine(dc, client);
}

void Edit::DrawSingleLine(gfx::Dc& dc, const Rect& client) {
  const std::string& text = GetWindowText();
  const Rect inside{client.left + m_leftMargin, client.top, client.right - m_rightMargin, client.bottom};
  const int x = inside.left - m_offset;
  const int y = static_cast<int>(client.Height() - GetFont()->Height()) / 2;
  dc.ExtTextOut(x, y, gfx::kTextOutClipped, &inside, text);
  const bool focused = GetFocus() == this;
  int start = 0;
  int end = 0;
  GetSel(&start, &end);
  if (focused && start != end) {
    // The selection drawn again over the highlight.
    const Rect marked = Rect{x + TextX(start), client.top, x + TextX(end), client.bottom}.Intersect(inside);
    dc.FillSolidRect(marked, gfx::GetSysColor(gfx::kColourHighlight));
    dc.SetTextColor(gfx::GetSysColor(gfx::kColourHighlightText));
    // The whole text again from the same x, clipped to the marked strip, so the glyphs fall
    // exactly on those drawn before.
    dc.ExtTextOut(x, y, gfx::kTextOutClipped, &marked, text);
  }
  if (focused) {
    const int caret = x + TextX(m_caret);
    if (caret >= inside.left && caret <= inside.right) {
      // A caret right on the inner edge is moved into the last column, where it can still be seen.
      dc.FillSolidRect(std::min(caret, inside.right - 1), y, 1, GetFont()->Height(), gfx::GetSysColor(gfx::kColourWindowText));
    }
  }
}

void Edit::DrawMultiLine(gfx::Dc& dc, const Rect& client) {
  const Rect inside{client.left + m_leftMargin, client.top, client.right - m_rightMargin, client.bottom};
  gfx::Font& font = *GetFont();
  const bool centred = (GetStyle() & ES_CENTER) != 0;
  if (centred) dc.SetTextAlign(gfx::kAlignCentre);
  const auto x = static_cast<std::int32_t>(centred ? inside.left + inside.Width() / 2 : inside.left);
  int y = inside.top;
  // Only the lines that start inside are broken: a long text costs no more than a short one.
  const int lineHeight = std::max(1, font.Height());
  // Rounded up, so that a line cut by the bottom edge still counts: a height of 50 with lines of
  // 16 gives 4.
  const auto shown = static_cast<std::size_t>(std::max<std::int64_t>(0, (inside.Height() + lineHeight - 1) / lineHeight));
  for (const std::string& line : WrapText(font, GetWindowText(), static_cast<int>(inside.Width()), shown)) {
    if (y >= inside.bottom) break;
    dc.ExtTextOut(x, y, gfx::kTextOutClipped, &inside, line);
    y += font.Height();
  }
  // Set back, so that later drawing on this dc is not centred.
  dc.SetTextAlign(gfx::kAlignLeft);
}

}  // namespace platform::ui
