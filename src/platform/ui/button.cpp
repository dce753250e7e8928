/*
 * Turns mouse and keyboard input into a push button's pressed state, its click notification and
 * its picture. A left press or the space bar starts a press through Press, and the ways to end one
 * meet in Release, which alone notifies the parent. State changes only invalidate the window;
 * OnPaint draws from the state later, or hands the drawing to the parent when the button is
 * owner-drawn.
 */
#include "platform/ui/button.h"

#include "platform/gfx/colour.h"
#include "platform/ui/drawing.h"

namespace platform::ui {

bool Button::Create(std::string_view text, std::uint32_t style, const Rect& rect, Window& parent, int id) {
  if (!Window::Create({gfx::GetSysColorBrush(gfx::kColourButtonFace)}, style, rect, parent, id)) return false;
  SetWindowText(text);
  return true;
}

void Button::Press() {
  m_pressed = true;
  // A press by key has no pointer position, so it counts as over the button.
  m_over = true;
  InvalidateRect(nullptr);
}

void Button::Release(bool click) {
  // Asked before m_pressed is cleared. Clearing it ahead of ReleaseCapture keeps OnCaptureChanged
  // from ending the same press again.
  const bool clicked = click && Pressed();
  m_pressed = false;
  if (GetCapture() == this) ReleaseCapture();
  InvalidateRect(nullptr);
  // Comes last because the parent's handler may destroy the button.
  if (clicked) NotifyParent(BN_CLICKED);
}

void Button::OnLButtonDown(unsigned /*flags*/, Point /*point*/) {
  if (!IsWindowEnabled()) return;
  SetFocus();
  // The focus change can run handlers that destroy this button, so it is tested before going on.
  if (!IsWindow(this)) return;
  SetCapture();
  Press();
}

void Button::OnMouseMove(unsigned /*flags*/, Point point) {
  if (!m_pressed) return;
  Rect client;
  GetClientRect(&client);
  // Redraws only when the pointer crosses the button's edge.
  if (client.Contains(point) == m_over) return;
  m_over = !m_over;
  InvalidateRect(nullptr);
}

void Button::OnLButtonUp(unsigned /*flags*/, Point /*point*/) {
  if (m_pressed) Release(true);
}

void Button::OnCaptureChanged(Window* /*next*/) {
  // Losing the capture to another window ends the press unclicked.
  if (m_pressed) Release(false);
}

void Button::OnKeyDown(unsigned vk, unsigned /*repeat*/, unsigned flags) {
  // Repeats of a held key are ignored, so holding space presses once.
  if (vk == VK_SPACE && (flags & kKeyWasDown) == 0 && IsWindowEnabled()) Press();
}

void Button::OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) {
  if (vk == VK_SPACE && m_pressed) {
    Release(true);
    return;
  }
  Window::OnKeyUp(vk, repeat, flags);
}

void Button::OnSetFocus(Window* /*old*/) { InvalidateRect(nullptr); }

void Button::OnKillFocus(Window* /*next*/) {
  // The key's release would go to the newly focused window and leave the button pressed.
  if (m_pressed) Release(false);
  InvalidateRect(nullptr);
}

void Button::DrawItem(DrawItemInfo& item) {
  if (Window* parent = GetParent(); IsWindow(parent)) parent->OnDrawItem(GetDlgCtrlID(), item);
}

void Button::OnPaint(PaintDc& dc) {
  Rect client;
  GetClientRect(&client);
  const bool focused = GetFocus() == this;
  if (OwnerDrawn()) {
    DrawItemInfo item{dc, *this, client, Pressed(), focused, !IsWindowEnabled()};
    DrawItem(item);
    return;
  }
  DrawButtonFace(dc, client, Pressed());
  // The low four bits hold the button's kind; the other style bits must not disturb the
  // comparison.
  if (focused || (GetStyle() & 0xF) == BS_DEFPUSHBUTTON) {
    DrawOutline(dc, client, gfx::GetSysColor(gfx::kColourButtonText));
  }
  dc.SelectObject(GetFont());
  dc.SetBkMode(gfx::kTransparent);
  dc.SetTextColor(gfx::GetSysColor(IsWindowEnabled() ? gfx::kColourButtonText : gfx::kColourGreyText));
  dc.SetTextAlign(gfx::kAlignCentre);
  const int shift = Pressed() ? 1 : 0;
  const Rect inside{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
  // The text moves one pixel right and down while pressed: a height of 23 with a 13-pixel font
  // puts it at 5, or 6 when pressed.
  dc.ExtTextOut(static_cast<std::int32_t>(client.Width() / 2) + shift,
                static_cast<std::int32_t>((client.Height() - GetFont()->Height()) / 2) + shift, gfx::kTextOutClipped,
                &inside, GetWindowText());
  dc.SetTextAlign(gfx::kAlignLeft);
}

}  // namespace platform::ui
