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
  if (auto* edit = dynamic_cast<Edit*>(m_buddy); edit != nullptr && edit->m_upDown == this) edit->m_upDown = nullptr;
  m_buddy = buddy;
  if (auto* edit = dynamic_cast<Edit*>(buddy); edit != nullptr) edit->m_upDown = this;
}

int UpDown::Held(int pos) const { return std::clamp(pos, std::min(m_min, m_max), std::max(m_min, m_max)); }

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
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void UpDown::SetPos(int pos) {
  m_pos = Held(pos);
  if (BuddyInt()) m_buddy->SetWindowText(std::to_string(m_pos));
}

void UpDown::Step(int direction) {
  if (!IsWindowEnabled()) return;
  // Up counts towards the maximum.
  const int toward = m_max >= m_min ? direction : -direction;
  const std::int64_t pos = std::int64_t{Held(GetPos())} + toward;
  SetPos(static_cast<int>(std::clamp<std::int64_t>(pos, std::min(m_min, m_max), std::max(m_min, m_max))));
  ScrollParent(true, SB_THUMBPOSITION, m_pos);
  if (IsWindow(this)) ScrollParent(true, SB_ENDSCROLL, m_pos);
}

void UpDown::OnLButtonDown(unsigned /*flags*/, Point p) {
  if (!IsWindowEnabled()) return;
  Rect client;
  GetClientRect(&client);
  m_pressed = p.y < client.Height() / 2 ? 1 : -1;
  InvalidateRect(nullptr);
  Step(m_pressed);
}

void UpDown::OnLButtonUp(unsigned /*flags*/, Point /*p*/) {
  m_pressed = 0;
  InvalidateRect(nullptr);
}

void UpDown::OnKeyDown(unsigned vk, unsigned /*repeat*/, unsigned /*flags*/) {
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
  DrawButtonFace(dc, up, m_pressed > 0);
  DrawButtonFace(dc, down, m_pressed < 0);
  DrawArrowGlyph(dc, up, Arrow::up, glyph);
  DrawArrowGlyph(dc, down, Arrow::down, glyph);
}

}  // namespace platform::ui
