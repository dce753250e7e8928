/*
 * Steps a position by one within a range, from an arrow held with the mouse or from keys, and
 * keeps a buddy's text in line with it. StepOnly is the common path: it reads GetPos, moves one
 * towards an end of the range, stores and shows the result through SetPos, then tells the parent.
 * With an integer buddy the text is the position that counts, and m_pos is the last one set. An
 * Edit buddy also points back through its m_upDown, which SetBuddy maintains.
 */
#include "platform/ui/up_down.h"

#include <algorithm>
#include <charconv>

#include "platform/gfx/colour.h"
#include "platform/ui/drawing.h"
#include "platform/ui/edit.h"

namespace platform::ui {

bool UpDown::Create(std::uint32_t style, const Rect& rect, Window& parent, int id) {
  return Window::Create({gfx::GetSysColorBrush(gfx::kColourButtonFace)}, style, rect, parent, id);
}

UpDown::~UpDown() { SetBuddy(nullptr); }

void UpDown::SetBuddy(Window* buddy) {
  // Another control may have taken the edit over since; that link is then left alone.
  if (auto* edit = dynamic_cast<Edit*>(m_buddy); edit != nullptr && edit->m_upDown == this) edit->m_upDown = nullptr;
  m_buddy = buddy;
  if (auto* edit = dynamic_cast<Edit*>(buddy); edit != nullptr) edit->m_upDown = this;
}

// The range may run backwards, as from 10 to 0, while std::clamp needs its bounds in order.
int UpDown::Held(int pos) const { return std::clamp(pos, std::min(m_min, m_max), std::max(m_min, m_max)); }

// The position is not moved into the new range here; the next SetPos or step does that.
void UpDown::SetRange(int min, int max) {
  m_min = min;
  m_max = max;
}

void UpDown::GetRange(int* min, int* max) const {
  *min = m_min;
  *max = m_max;
}

int UpDown::GetPos() const {
  if (!BuddyInt()) return m_pos;
  // Text that is not a number reads as 0.
  const std::string& text = m_buddy->GetWindowText();
  int value = 0;
  // Leading digits count, so 12ab reads as 12; a leading space or a number too large for an int
  // leaves 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void UpDown::SetPos(int pos) {
  m_pos = Held(pos);
  if (BuddyInt()) m_buddy->SetWindowText(std::to_string(m_pos));
}

bool UpDown::StepOnly(int direction) {
  if (!IsWindowEnabled()) return false;
  // Up counts towards the maximum.
  const int toward = m_max >= m_min ? direction : -direction;
  // Text outside the range is held to it first: a typed 500 in 0 to 100 steps down to 99. The sum
  // is 64-bit so that a step from the largest int does not overflow before the clamp.
  const std::int64_t pos = std::int64_t{Held(GetPos())} + toward;
  SetPos(static_cast<int>(std::clamp<std::int64_t>(pos, std::min(m_min, m_max), std::max(m_min, m_max))));
  ScrollParent(true, SB_THUMBPOSITION, m_pos);
  return IsWindow(this);
}

void UpDown::Step(int direction) {
  if (StepOnly(direction)) ScrollParent(true, SB_ENDSCROLL, m_pos);
}

int UpDown::ArrowAt(Point p) const {
  Rect client;
  GetClientRect(&client);
  if (!client.Contains(p)) return 0;
  return p.y < client.Height() / 2 ? 1 : -1;
}

void UpDown::SetPressedLook(bool pressed) {
  if (pressed == m_pressedLook) return;
  m_pressedLook = pressed;
  InvalidateRect(nullptr);
}

void UpDown::EndPress() {
  // Cleared first, so that an OnCaptureChanged arriving when OnLButtonUp releases the capture
  // finds no press to end.
  m_pressed = 0;
  m_press.End(*this);
  SetPressedLook(false);
}

void UpDown::OnLButtonDown(unsigned /*flags*/, Point p) {
  if (!IsWindowEnabled() || m_pressed != 0) return;
  m_pressed = ArrowAt(p);
  if (m_pressed == 0) return;
  SetCapture();
  SetPressedLook(true);
  // The parent may have taken the press away.
  if (StepOnly(m_pressed) && m_pressed != 0) m_press.Begin(*this);
}

void UpDown::OnMouseMove(unsigned /*flags*/, Point p) {
  if (m_pressed != 0) SetPressedLook(ArrowAt(p) == m_pressed);
}

void UpDown::OnTimer(unsigned id) {
  // With the pointer off the held arrow the repeat goes on without stepping, and steps again once
  // OnMouseMove sees the pointer back.
  if (m_press.OnTimer(*this, id) && m_pressedLook) StepOnly(m_pressed);
}

void UpDown::OnLButtonUp(unsigned /*flags*/, Point /*p*/) {
  if (m_pressed == 0) return;
  EndPress();
  if (GetCapture() == this) ReleaseCapture();
  if (IsWindow(this)) ScrollParent(true, SB_ENDSCROLL, m_pos);
}

// A press taken away (another window captures, the control is disabled or goes) ends without
// a release.
void UpDown::OnCaptureChanged(Window* /*next*/) {
  if (m_pressed != 0) EndPress();
}

void UpDown::OnKeyDown(unsigned vk, unsigned /*repeat*/, unsigned /*flags*/) {
  // Whether the control is enabled is tested further down, in StepOnly, which then refuses the
  // step.
  if ((GetStyle() & UDS_ARROWKEYS) == 0) return;
  if (vk == VK_UP) Step(1);
  if (vk == VK_DOWN) Step(-1);
}

void UpDown::OnPaint(PaintDc& dc) {
  Rect client;
  GetClientRect(&client);
  const auto middle = static_cast<std::int32_t>(client.Height() / 2);
  const Rect up{0, 0, client.right, middle};
  const Rect down{0, middle, client.right, client.bottom};
  const gfx::ColourRef glyph = gfx::GetSysColor(IsWindowEnabled() ? gfx::kColourButtonText : gfx::kColourGreyText);
  DrawButtonFace(dc, up, m_pressedLook && m_pressed > 0);
  DrawButtonFace(dc, down, m_pressedLook && m_pressed < 0);
  DrawArrowGlyph(dc, up, Arrow::up, glyph);
  DrawArrowGlyph(dc, down, Arrow::down, glyph);
}

}  // namespace platform::ui
