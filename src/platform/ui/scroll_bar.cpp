/*
 * Keeps the range, page and position of a window's two scroll bars and turns presses on them into
 * scroll codes. Drawing and tracking work out a fresh BarLayout from the window's current numbers,
 * so no layout outlives a call. The window's handlers receive the codes, and the thumb moves only
 * once the stored position is changed through SetScrollInfo. BarTracking follows one press at a
 * time: Start, then Move and Repeat, then Release. A handler may destroy the window, so Send drops
 * the window pointer afterwards when it is gone.
 */
#include "platform/ui/scroll_bar.h"

#include <algorithm>

#include "platform/gfx/colour.h"
#include "platform/ui/drawing.h"
#include "platform/ui/screen.h"

namespace platform::ui {

namespace {

constexpr gfx::ColourRef kTrackColour = gfx::Rgb(200, 200, 200);
constexpr int kMinThumb = 8;

// The highest position, at which the last page ends on max: range 0..99 with page 10 gives 90. A
// page of 0 or 1 gives max itself.
int Limit(const ScrollInfo& info) {
  return static_cast<int>(std::int64_t{info.max} - std::max<std::int64_t>(std::int64_t{info.page} - 1, 0));
}

// The lower bound is applied last, so min wins when a page larger than the range puts the limit
// below it.
int Held(const ScrollInfo& info, int pos) { return std::max(info.min, std::min(pos, Limit(info))); }

// A page that covers the whole range hides the bar: for 0..99, page 99 shows it and page 100 hides
// it. A shown bar therefore has a limit above min.
bool Shown(const ScrollInfo& info) {
  return info.max > info.min && std::int64_t{info.page} <= std::int64_t{info.max} - info.min;
}

int Along(const BarLayout& layout, Point p) { return layout.vertical ? p.y : p.x; }

// Only the distance across the bar counts; how far the pointer has run past its ends does not
// matter.
bool StrayedSideways(const BarLayout& layout, Point p) {
  const int across = layout.vertical ? p.x : p.y;
  const int first = layout.vertical ? layout.rect.left : layout.rect.top;
  const int last = layout.vertical ? layout.rect.right : layout.rect.bottom;
  return across < first - kThumbSnapDistance || across >= last + kThumbSnapDistance;
}

// Both bars use these codes, so on a horizontal bar "up" means left. The default stands for
// pageDown alone, as the callers keep none and thumb out.
int PartCode(BarPart part) {
  switch (part) {
    case BarPart::lineUp:
      return SB_LINEUP;
    case BarPart::lineDown:
      return SB_LINEDOWN;
    case BarPart::pageUp:
      return SB_PAGEUP;
    default:
      return SB_PAGEDOWN;
  }
}

}  // namespace

// ---- The window's side

bool Window::ScrollBarShown(int bar) const { return (bar == SB_HORZ || bar == SB_VERT) && Shown(m_bars[bar]); }

int Window::GetScrollLimit(int bar) const { return bar == SB_HORZ || bar == SB_VERT ? Limit(m_bars[bar]) : 0; }

// Fields outside the mask keep their values. Returns the position actually stored, which may
// differ from the one asked for.
int Window::SetScrollInfo(int bar, const ScrollInfo& info, bool redraw) {
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  ScrollInfo& own = m_bars[bar];
  const bool wasShown = Shown(own);
  if ((info.mask & SIF_RANGE) != 0) {
    own.min = info.min;
    own.max = info.max;
  }
  if ((info.mask & SIF_PAGE) != 0) own.page = info.page;
  if ((info.mask & SIF_POS) != 0) own.pos = info.pos;
  // Held again even when only the range or page changed: at position 90 of 0..99 with page 10, a
  // new page of 20 pulls it back to 80.
  own.pos = Held(own, own.pos);
  // A bar that appears or goes changes the room beside the client area, so the whole window is
  // invalidated even when redraw is false.
  if (wasShown != Shown(own)) {
    InvalidateWholeWindow();
  } else if (redraw && IsWindow(this)) {
    m_frameDirty = true;
  }
  return own.pos;
}

bool Window::GetScrollInfo(int bar, ScrollInfo* info) const {
  if (bar != SB_HORZ && bar != SB_VERT) return false;
  const unsigned mask = info->mask;
  const ScrollInfo& own = m_bars[bar];
  if ((mask & SIF_RANGE) != 0) {
    info->min = own.min;
    info->max = own.max;
  }
  if ((mask & SIF_PAGE) != 0) info->page = own.page;
  if ((mask & SIF_POS) != 0) info->pos = own.pos;
  if ((mask & SIF_TRACKPOS) != 0) info->trackPos = own.trackPos;
  return true;
}

void Window::SetScrollRange(int bar, int min, int max, bool redraw) {
  ScrollInfo info;
  info.mask = SIF_RANGE;
  info.min = min;
  info.max = max;
  SetScrollInfo(bar, info, redraw);
}

void Window::GetScrollRange(int bar, int* min, int* max) const {
  ScrollInfo info;
  info.mask = SIF_RANGE;
  GetScrollInfo(bar, &info);
  *min = info.min;
  *max = info.max;
}

// Returns the position before the change, unlike SetScrollInfo.
int Window::SetScrollPos(int bar, int pos, bool redraw) {
  const int before = GetScrollPos(bar);
  ScrollInfo info;
  info.mask = SIF_POS;
  info.pos = pos;
  SetScrollInfo(bar, info, redraw);
  return before;
}

int Window::GetScrollPos(int bar) const { return bar == SB_HORZ || bar == SB_VERT ? m_bars[bar].pos : 0; }

// The bars lie just outside the client area, inside the border and below the caption. With both
// shown, the corner square where they would meet belongs to neither.
Rect Window::ScrollBarRect(int bar) const {
  if (!ScrollBarShown(bar)) return {};
  Rect client;
  GetClientRect(&client);
  const int left = BorderWidth();
  const int top = left + CaptionHeight();
  if (bar == SB_VERT) return {left + client.right, top, left + client.right + kScrollBarSize, top + client.bottom};
  return {left, top + client.bottom, left + client.right, top + client.bottom + kScrollBarSize};
}

void Window::DrawScrollBar(gfx::Dc& dc, int bar, Point windowOrigin) {
  if (ScrollBarShown(bar)) DrawBar(dc, *this, LayoutBar(*this, bar), windowOrigin);
}

// ---- Layout and drawing

BarLayout LayoutBar(const Window& window, int bar) {
  BarLayout layout;
  layout.vertical = bar == SB_VERT;
  layout.rect = window.ScrollBarRect(bar);
  if (layout.rect.IsEmpty()) return layout;
  layout.start = layout.vertical ? layout.rect.top : layout.rect.left;
  const int length = static_cast<int>(layout.vertical ? layout.rect.Height() : layout.rect.Width());
  // A bar too short for two full arrows gives each half its length.
  layout.arrow = std::min(kScrollBarSize, length / 2);
  layout.trackStart = layout.start + layout.arrow;
  layout.trackLength = length - 2 * layout.arrow;
  ScrollInfo info;
  window.GetScrollInfo(bar, &info);
  const std::int64_t span = std::int64_t{info.max} - info.min + 1;
  // The thumb takes the page's share of the track: page 10 of 0..99 on a track of 200 gives 20.
  // The 64-bit products keep wide ranges from overflowing.
  std::int64_t thumb = info.page == 0 ? kScrollBarSize : layout.trackLength * std::int64_t{info.page} / span;
  thumb = std::clamp<std::int64_t>(thumb, kMinThumb, layout.trackLength);
  if (layout.trackLength < kMinThumb) return layout;
  layout.thumbLength = static_cast<int>(thumb);
  const int limit = window.GetScrollLimit(bar);
  const std::int64_t room = layout.trackLength - thumb;
  // The position is scaled to the room the thumb can move in: with that thumb of 20 the room is
  // 180, so position 45 of limit 90 gives offset 90.
  const std::int64_t offset = limit > info.min ? room * (std::int64_t{info.pos} - info.min) / (std::int64_t{limit} - info.min) : 0;
  layout.thumbStart = layout.trackStart + static_cast<int>(offset);
  return layout;
}

BarPart HitBar(const BarLayout& layout, Point p) {
  if (!layout.rect.Contains(p)) return BarPart::none;
  const int at = Along(layout, p);
  if (at < layout.trackStart) return BarPart::lineUp;
  if (at >= layout.trackStart + layout.trackLength) return BarPart::lineDown;
  // Without a thumb there is no page up or down side, so only the arrows respond.
  if (layout.thumbLength == 0) return BarPart::none;
  if (at < layout.thumbStart) return BarPart::pageUp;
  if (at >= layout.thumbStart + layout.thumbLength) return BarPart::pageDown;
  return BarPart::thumb;
}

int ThumbPosition(const Window& window, int bar, const BarLayout& layout, int thumbStart) {
  ScrollInfo info;
  window.GetScrollInfo(bar, &info);
  const int limit = window.GetScrollLimit(bar);
  const std::int64_t room = layout.trackLength - layout.thumbLength;
  if (room <= 0 || limit <= info.min) return info.min;
  const std::int64_t offset = std::clamp<std::int64_t>(thumbStart - layout.trackStart, 0, room);
  // The inverse of the offset in LayoutBar, rounded to the nearest position: with room 180 and
  // limit 90, offset 91 stands for 45.5 and gives 46.
  return static_cast<int>(info.min + (offset * (std::int64_t{limit} - info.min) + room / 2) / room);
}

void DrawBar(gfx::Dc& dc, const Window& /*window*/, const BarLayout& layout, Point origin) {
  const Rect bar = layout.rect.Offset(origin.x, origin.y);
  dc.FillSolidRect(bar, kTrackColour);
  // Layout values are window coordinates along the axis, so the origin is added here to reach the
  // dc's.
  auto part = [&](int start, int length) {
    return layout.vertical ? Rect{bar.left, origin.y + start, bar.right, origin.y + start + length}
                           : Rect{origin.x + start, bar.top, origin.x + start + length, bar.bottom};
  };
  const Rect first = part(layout.start, layout.arrow);
  const Rect last = part(layout.trackStart + layout.trackLength, layout.arrow);
  const gfx::ColourRef glyph = gfx::GetSysColor(gfx::kColourButtonText);
  DrawButtonFace(dc, first, false);
  DrawButtonFace(dc, last, false);
  DrawArrowGlyph(dc, first, layout.vertical ? Arrow::up : Arrow::left, glyph);
  DrawArrowGlyph(dc, last, layout.vertical ? Arrow::down : Arrow::right, glyph);
  if (layout.thumbLength > 0) DrawButtonFace(dc, part(layout.thumbStart, layout.thumbLength), false);
}

// ---- Tracking

bool BarTracking::Start(Window& window, Point p, std::uint32_t now) {
  for (const int bar : {SB_VERT, SB_HORZ}) {
    const BarLayout layout = LayoutBar(window, bar);
    const BarPart part = HitBar(layout, p);
    if (part == BarPart::none) continue;
    m_window = &window;
    m_bar = bar;
    m_part = part;
    m_pointer = p;
    if (part == BarPart::thumb) {
      // Keeps the pointer on the same spot of the thumb during the drag: a press at 37 on a thumb
      // starting at 30 holds 7.
      m_grab = Along(layout, p) - layout.thumbStart;
      m_startPos = window.GetScrollPos(bar);
      m_trackPos = m_startPos;
      window.m_bars[bar].trackPos = m_trackPos;
    } else {
      m_repeat.Start(now);
      Send(PartCode(part), 0);
    }
    return true;
  }
  return false;
}

// Uses a new layout because the handler moves the thumb: paging stops once the thumb reaches the
// pointer.
bool BarTracking::StillOverPart() const {
  const BarLayout layout = LayoutBar(*m_window, m_bar);
  return HitBar(layout, m_pointer) == m_part;
}

void BarTracking::Send(int code, int position) {
  Window* window = m_window;
  Screen* screen = window->GetScreen();
  const bool vertical = m_bar == SB_VERT;
  screen->Deliver(window, [&](Window& w) {
    vertical ? w.OnVScroll(code, position, nullptr) : w.OnHScroll(code, position, nullptr);
  });
  // The handler may have destroyed the window, so callers must check m_window before using it
  // again.
  if (!IsWindow(window)) m_window = nullptr;
}

// Call only while Active(). For arrows and track just the pointer is noted, for Repeat to test
// later.
void BarTracking::Move(Point p) {
  m_pointer = p;
  if (m_part != BarPart::thumb) return;
  const BarLayout layout = LayoutBar(*m_window, m_bar);
  if (StrayedSideways(layout, p)) {
    Track(m_startPos);
  } else {
    Track(ThumbPosition(*m_window, m_bar, layout, Along(layout, p) - m_grab));
  }
}

void BarTracking::Track(int pos) {
  // Pointer moves that give the same position send nothing.
  if (pos == m_trackPos) return;
  m_trackPos = pos;
  // Stored before the code goes out, so the handler can read it through SIF_TRACKPOS; the bar's
  // own position stays as it was.
  m_window->m_bars[m_bar].trackPos = pos;
  Send(SB_THUMBTRACK, pos);
}

void BarTracking::Repeat(std::uint32_t now) {
  if (m_window == nullptr || m_part == BarPart::thumb) return;
  if (StillOverPart() && m_repeat.Due(now)) Send(PartCode(m_part), 0);
}

void BarTracking::Release() {
  if (m_window == nullptr) return;
  // Sends the last tracked position, which is the starting one if the pointer had strayed too far.
  if (m_part == BarPart::thumb) Send(SB_THUMBPOSITION, m_trackPos);
  if (m_window != nullptr) Send(SB_ENDSCROLL, 0);
  m_window = nullptr;
}

}  // namespace platform::ui
