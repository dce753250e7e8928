// The "Multistage Env" panel's mouse, keys, menu and idle calls: dragging points (with the view
// following a point held at a window edge), zooming, panning and the segment commands.
#include <algorithm>
#include <cmath>

#include "gui/context_menu.h"
#include "gui/visual_ob.h"
#include "modules/ui/ctl_env_edit.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

// SetView keeps the span between these two, so the divisions by span_ in HitTest never meet zero.
constexpr float kShortestSpan = 0.001f;
constexpr float kLongestSpan = 1000.0f;
constexpr float kZoomOut = 1.1f;
// About 1 / 1.1, so one step in undoes one step out: a span of 3.0 goes to 3.3 and back to 3.0,
// but for rounding.
constexpr float kZoomIn = 0.9090909f;
constexpr int kEdgeZone = 10;
constexpr unsigned kAutoRepeat = 1u << 14;

enum IdleMode { kIdleNone, kIdleZoomOut, kIdleZoomIn, kIdleMoveLeft, kIdleMoveRight };

bool Drawable(Point size) { return size.x >= 2 && size.y >= 2; }

// Far mouse points are any ints: their differences are taken in floating point.
float Pixels(int to, int from) { return static_cast<float>(static_cast<double>(to) - from); }

}  // namespace

// The span is clamped first because the lower limit of the offset is taken from the new span_, not
// from the argument.
void Ctl_Env_Edit::SetView(float span, float offset) {
  span_ = std::clamp(span, kShortestSpan, kLongestSpan);
  offset_ = std::clamp(offset, -(kLongestSpan + span_), kLongestSpan);
}

void Ctl_Env_Edit::SelectAndShow(int index) {
  SelectPoint(index);
  Repaint();
}

// Shifts the mouse back by the pan and compares it with unpanned point positions. With 300 pixels
// for 3 seconds (100 per second) and an offset of -1, a press at x = 100 becomes 200 and hits a
// point at 2.0 s. The box reaches three pixels to each side of the point; where boxes overlap, the
// earlier point wins.
int Ctl_Env_Edit::HitTest(Point point, Point size) const {
  if (!Drawable(size)) return -1;
  const double pps = size.x / static_cast<double>(span_);
  const int mid = size.y / 2;
  const double x = point.x - offset_ * pps;
  for (std::size_t i = 0; i < envelope_.points.size(); ++i) {
    const double px = std::trunc(envelope_.points[i].time * pps);
    const double py = std::trunc(mid - envelope_.points[i].level * (size.y / 2));
    if (x >= px - 3 && x < px + 4 && point.y >= py - 3 && point.y < py + 4) return static_cast<int>(i);
  }
  return -1;
}

void Ctl_Env_Edit::OnLButtonDown(platform::ui::Window& window, unsigned, Point point) {
  OnPanelButtonDown(point, ClientSizeOf(window));
}

void Ctl_Env_Edit::OnMouseMove(platform::ui::Window& window, unsigned, Point point) {
  OnPanelMouseMove(point, ClientSizeOf(window), platform::ui::GetCapture() == &window);
}

void Ctl_Env_Edit::OnLButtonUp(platform::ui::Window&, unsigned, Point) { OnPanelButtonUp(); }

void Ctl_Env_Edit::OnKeyDown(platform::ui::Window& window, unsigned key, unsigned, unsigned flags) {
  OnPanelKeyDown(key, flags, ClientSizeOf(window));
}

void Ctl_Env_Edit::BuildContextMenu(platform::ui::Window& window, ContextMenu& menu, int x, int y) {
  BuildPanelMenu(menu, {x, y}, ClientSizeOf(window));
}

// Points are tested before the icons, so a point lying under an icon can still be dragged. A press
// that hits neither leaves both modes off, and the moves then pan from last_mouse_.
void Ctl_Env_Edit::OnPanelButtonDown(Point point, Point size) {
  idle_mode_ = kIdleNone;
  dragging_ = false;
  window_ = size;
  last_mouse_ = point;
  if (!Drawable(size)) return;
  const int hit = HitTest(point, size);
  if (hit >= 0) {
    dragging_ = true;
    if (hit != current_) SelectAndShow(hit);
    // Five pixels in seconds, the step OnIdle takes at a window edge: 0.05 s for a span of 3 over
    // 300 pixels.
    drag_step_ = span_ * 5.0f / static_cast<float>(size.x);
  } else if (point.y <= 11 && point.x > size.x - 24) {
    // The right half zooms out, the left half in: in a window 100 wide, 89 and up is out, 77 to 88
    // is in.
    idle_mode_ = point.x > size.x - 12 ? kIdleZoomOut : kIdleZoomIn;
    Repaint();
    // On the window thread the first idle call comes at once, before the window captures.
    pressing_ = true;
    RequestIdle();
    pressing_ = false;
  }
}

void Ctl_Env_Edit::OnPanelMouseMove(Point point, Point size, bool captured) {
  if (!captured || !Drawable(size)) return;
  window_ = size;
  const float w = static_cast<float>(size.x);
  if (!dragging_) {
    const float panned = offset_ - Pixels(last_mouse_.x, point.x) * span_ / w;
    // The cap keeps time 0 at most ten pixels inside the left edge.
    SetView(span_, std::min(panned, span_ * 10.0f / w));
    Repaint();
    last_mouse_ = point;
    return;
  }
  // Only crossing into an edge zone starts the idle moves; further moves within it leave the mode
  // running. At 300 pixels the zones are x < 10 and x > 290.
  if (point.x < kEdgeZone && last_mouse_.x > kEdgeZone - 1) {
    idle_mode_ = kIdleMoveLeft;
    RequestIdle();
  } else if (point.x > size.x - kEdgeZone && last_mouse_.x < size.x - kEdgeZone + 1) {
    idle_mode_ = kIdleMoveRight;
    RequestIdle();
  } else if (point.x > kEdgeZone && point.x < size.x - kEdgeZone + 1) {
    idle_mode_ = kIdleNone;
  }
  if (current_ >= 0) {
    const float time = envelope_.points[static_cast<std::size_t>(current_)].time;
    // Time follows the mouse position itself, while the level follows the distance since the last
    // move. At x = 150 of 300, span 3 and offset -1, the target is 2.5 s.
    const float dt = static_cast<float>(point.x) * span_ / w - offset_ - time;
    const float dl = Pixels(point.y, last_mouse_.y) / static_cast<float>(size.y / 2);
    MoveCurrentPoint(dt, dl);
  }
  Repaint();
  last_mouse_ = point;
  // Makes the drag audible at each move; the text waits for the button's release.
  SendValueToEngine();
}

void Ctl_Env_Edit::OnPanelButtonUp() {
  CancelIdle();
  idle_mode_ = kIdleNone;
  // Panning and zooming change only the view, so there is no text to write.
  if (!dragging_) return;
  dragging_ = false;
  Repaint();
  WriteText();
}

bool Ctl_Env_Edit::OnIdle() {
  // A capture lost before the release (a message box, a closed window) ends the idle calls.
  if (idle_mode_ == kIdleNone || !(pressing_ || OwnsCaptureObject()) || !Drawable(window_)) {
    idle_mode_ = kIdleNone;
    return false;
  }
  switch (idle_mode_) {
    case kIdleZoomOut:
      // With the offset kept, the time at the left edge stays put and the rest scales around it.
      SetView(span_ * kZoomOut, offset_);
      break;
    case kIdleZoomIn:
      SetView(span_ * kZoomIn, offset_);
      break;
    default: {
      if (current_ < 0) return true;
      const float before = envelope_.points[static_cast<std::size_t>(current_)].time;
      MoveCurrentPoint(idle_mode_ == kIdleMoveLeft ? -drag_step_ : drag_step_, 0.0f);
      // Measured after the move, since a neighbour may have stopped the point short. When it did
      // not move at all, the view stays too and idling goes on.
      const float moved = envelope_.points[static_cast<std::size_t>(current_)].time - before;
      if (moved == 0.0f) return true;
      SetView(span_, offset_ - moved);  // the view follows the point
      break;
    }
  }
  Repaint();
  return true;
}

void Ctl_Env_Edit::OnPanelKeyDown(unsigned key, unsigned flags, Point size) {
  if ((flags & kAutoRepeat) != 0 || !Drawable(size)) return;
  window_ = size;
  using namespace platform::ui;
  if (key == VK_TAB) {
    const bool back = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0;
    // Does not wrap at either end. With no current point (-1), Tab takes point 0 and going back
    // does nothing.
    const int next = back ? current_ - 1 : current_ + 1;
    if (next >= 0 && next <= LastPoint()) SelectAndShow(next);
    return;
  }
  const float pixel_time = span_ / static_cast<float>(size.x);
  const float pixel_level = 1.0f / static_cast<float>(size.y / 2);
  float dt = 0.0f;
  float dl = 0.0f;
  switch (key) {
    case VK_LEFT: dt = -pixel_time; break;
    case VK_RIGHT: dt = pixel_time; break;
    case VK_UP: dl = -pixel_level; break;
    case VK_DOWN: dl = pixel_level; break;
    default: return;
  }
  if (current_ < 0) return;
  MoveCurrentPoint(dt, dl);
  Repaint();
  WriteText();  // played and kept, as a drag is
}

void Ctl_Env_Edit::BuildPanelMenu(ContextMenu& menu, Point point, Point size) {
  const int hit = HitTest(point, size);
  if (hit < 0) return;
  // Selected before the items are added, because CanDeleteCurrent, CanInsert and the check mark
  // all judge the current point.
  if (hit != current_) SelectAndShow(hit);
  using namespace platform::ui;
  if (CanDeleteCurrent()) menu.AppendMenu(MF_STRING, kDelSegment, "Del Segment");
  if (CanInsert()) menu.AppendMenu(MF_STRING, kInsSegment, "Ins Segment");
  menu.AppendMenu(MF_STRING | (current_ == envelope_.sustain ? MF_CHECKED : 0u), kSustainSeg, "Sustain Seg");
}
