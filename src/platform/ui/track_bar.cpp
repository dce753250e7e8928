/*
 * Maps a position to a thumb on a vertical track and back, and turns mouse and key input into
 * moves that the parent hears of. Input that moves the thumb goes through Tell, which stores the
 * clamped position before it calls the parent. A press is either a drag (m_dragging) or paging
 * (m_paging not 0), not both, and lasts until the release or OnCaptureChanged. The parent's
 * handler may close the control, so Tell's result or IsWindow is looked at before more work is
 * done.
 */
#include "platform/ui/track_bar.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/colour.h"
#include "platform/ui/drawing.h"

namespace platform::ui {

namespace {

constexpr int kThumbHeight = 10;
constexpr int kThumbWidth = 20;
constexpr int kEdge = 8;

}  // namespace

bool TrackBar::Create(std::uint32_t style, const Rect& rect, Window& parent, int id) {
  return Window::Create({gfx::GetSysColorBrush(gfx::kColourButtonFace)}, style, rect, parent, id);
}

void TrackBar::SetRange(int min, int max, bool redraw) {
  m_min = min;
  // A maximum below the minimum becomes the minimum, so that std::clamp here and in SetPos gets
  // its bounds in order.
  m_max = std::max(min, max);
  m_pos = std::clamp(m_pos, m_min, m_max);
  if (redraw) InvalidateRect(nullptr);
}

void TrackBar::SetPos(int pos) {
  m_pos = std::clamp(pos, m_min, m_max);
  InvalidateRect(nullptr);
}

void TrackBar::SetTicFreq(int frequency) {
  m_tick = std::max(1, frequency);
  InvalidateRect(nullptr);
}

int TrackBar::TravelTop() const { return kEdge; }

int TrackBar::TravelBottom() const {
  Rect client;
  GetClientRect(&client);
  return std::max(TravelTop(), static_cast<int>(client.bottom) - kEdge);
}

// The thumb's centre travels in proportion to the position. In a client 116 high it runs from 8 to
// 108, so position 25 of 0 to 100 puts the centre at 33 and the thumb at 28 to 38. The span is
// 64-bit because the distance between two ints can exceed an int; an empty range rests at the top.
Rect TrackBar::ThumbRect() const {
  const std::int64_t span = std::int64_t{m_max} - m_min;
  const std::int64_t travel = TravelBottom() - TravelTop();
  const auto y = static_cast<int>(TravelTop() + (span > 0 ? travel * (std::int64_t{m_pos} - m_min) / span : 0));
  return {2, y - kThumbHeight / 2, 2 + kThumbWidth, y - kThumbHeight / 2 + kThumbHeight};
}

// The inverse of ThumbRect, rounded to the nearest position by adding half the travel: with a
// travel of 100 and a range of 0 to 10, 37 pixels down gives 420 / 100 = 4. Points beyond the
// track count as its ends, and without travel the minimum is answered instead of dividing by zero.
int TrackBar::PositionAt(int y) const {
  const std::int64_t span = std::int64_t{m_max} - m_min;
  const std::int64_t travel = TravelBottom() - TravelTop();
  if (travel <= 0) return m_min;
  const std::int64_t at = std::clamp<std::int64_t>(y - TravelTop(), 0, travel);
  return static_cast<int>(m_min + (at * span + travel / 2) / travel);
}

bool TrackBar::Tell(int code, int pos) {
  SetPos(pos);
  // Passes m_pos rather than pos, so the parent gets the position after clamping.
  ScrollParent(true, code, m_pos);
  return IsWindow(this);
}

void TrackBar::Step(int code, int pos) {
  if (Tell(code, pos)) ScrollParent(true, SB_ENDSCROLL, m_pos);
}

bool TrackBar::Page() {
  return m_paging < 0 ? Tell(SB_PAGEUP, m_pos - m_page) : Tell(SB_PAGEDOWN, m_pos + m_page);
}

void TrackBar::OnLButtonDown(unsigned /*flags*/, Point p) {
  SetFocus();
  if (!IsWindow(this) || !IsWindowEnabled() || m_dragging || m_paging != 0) return;
  const Rect thumb = ThumbRect();
  SetCapture();
  if (thumb.Contains(p)) {
    m_dragging = true;
    // Keeps the thumb from jumping to the pointer: gripped 3 pixels below its centre, it stays
    // centred 3 above the pointer.
    m_grab = p.y - (thumb.top + kThumbHeight / 2);
    return;
  }
  m_paging = p.y < thumb.top ? -1 : 1;
  m_pointer = p;
  // The parent may have taken the press away.
  if (Page() && m_paging != 0) m_press.Begin(*this);
}

void TrackBar::OnMouseMove(unsigned /*flags*/, Point p) {
  m_pointer = p;
  if (!m_dragging) return;
  const int pos = PositionAt(p.y - m_grab);
  if (pos != m_pos) Tell(SB_THUMBTRACK, pos);
}

void TrackBar::OnTimer(unsigned id) {
  if (!m_press.OnTimer(*this, id)) return;
  // Until the thumb reaches the pointer, and only while the pointer is on the control.
  Rect client;
  GetClientRect(&client);
  const Rect thumb = ThumbRect();
  const bool beyond = m_paging < 0 ? m_pointer.y < thumb.top : m_pointer.y >= thumb.bottom;
  if (beyond && client.Contains(m_pointer)) Page();
}

void TrackBar::OnLButtonUp(unsigned /*flags*/, Point /*p*/) {
  if (!m_dragging && m_paging == 0) return;
  // The press state is cleared before the parent is told, so its handler finds no press in
  // progress; the old flag decides whether a drop is reported.
  const bool dropped = std::exchange(m_dragging, false);
  m_paging = 0;
  m_press.End(*this);
  if (GetCapture() == this) ReleaseCapture();
  if (dropped && !Tell(SB_THUMBPOSITION, m_pos)) return;
  if (IsWindow(this)) ScrollParent(true, SB_ENDSCROLL, m_pos);
}

// A press taken away (another window captures, the control is disabled or goes) ends without
// a release.
void TrackBar::OnCaptureChanged(Window* /*next*/) {
  m_dragging = false;
  m_paging = 0;
  m_press.End(*this);
}

void TrackBar::OnKeyDown(unsigned vk, unsigned /*repeat*/, unsigned /*flags*/) {
  if (!IsWindowEnabled()) return;
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      Step(SB_LINEUP, m_pos - 1);
      break;
    case VK_DOWN:
    case VK_RIGHT:
      Step(SB_LINEDOWN, m_pos + 1);
      break;
    case VK_PRIOR:
      Step(SB_PAGEUP, m_pos - m_page);
      break;
    case VK_NEXT:
      Step(SB_PAGEDOWN, m_pos + m_page);
      break;
    case VK_HOME:
      Step(SB_TOP, m_min);
      break;
    case VK_END:
      Step(SB_BOTTOM, m_max);
      break;
    default:
      break;
  }
}

void TrackBar::OnPaint(PaintDc& dc) {
  Rect client;
  GetClientRect(&client);
  // Puts the channel, 4 wide, at 10 to 14, centred on the thumb's 2 to 22.
  const int channelX = 2 + kThumbWidth / 2 - 2;
  const Rect channel{channelX, TravelTop() - 2, channelX + 4, TravelBottom() + 2};
  dc.FillSolidRect(channel, gfx::GetSysColor(gfx::kColourWindow));
  DrawOutline(dc, channel, gfx::GetSysColor(gfx::kColourButtonShadow));
  // Ticks to the right of the thumb, every tick frequency and at both ends.
  const std::int64_t span = std::int64_t{m_max} - m_min;
  const std::int64_t travel = TravelBottom() - TravelTop();
  const gfx::ColourRef tick = gfx::GetSysColor(gfx::kColourButtonText);
  // At most one tick a pixel, whatever the range.
  std::int64_t every = m_tick;
  // With a span of 1000, a frequency of 1 and a travel of 100, a tick is drawn every 1000 / 100 +
  // 1 = 11 positions.
  if (span / every > travel) every = span / std::max<std::int64_t>(travel, 1) + 1;
  for (std::int64_t at = 0; at <= span; at += every) {
    const auto y = static_cast<int>(TravelTop() + (span > 0 ? travel * at / span : 0));
    dc.FillSolidRect(kThumbWidth + 5, y, 3, 1, tick);
  }
  // The loop can step over the maximum, as steps of 11 do after 990 in a span of 1000, so the
  // bottom tick is drawn by itself.
  dc.FillSolidRect(kThumbWidth + 5, TravelBottom(), 3, 1, tick);
  DrawButtonFace(dc, ThumbRect(), !IsWindowEnabled());
}

}  // namespace platform::ui
