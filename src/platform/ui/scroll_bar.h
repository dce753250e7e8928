#pragma once
// A window's own scroll bars: their layout, drawing and the tracking of a press on them. The
// layer moves no position itself: it sends the codes and the window's handler sets the bar.

#include <cstdint>

#include "platform/gfx/dc.h"
#include "platform/ui/held_repeat.h"
#include "platform/ui/window.h"

namespace platform::ui {

// Where the parts of a shown bar lie along it, in window coordinates.
struct BarLayout {
  bool vertical = true;
  Rect rect;            // the whole bar
  int start = 0;        // of the bar along its axis
  int arrow = 0;        // length of each end arrow
  int trackStart = 0;   // after the first arrow
  int trackLength = 0;  // between the arrows
  int thumbStart = 0;   // absolute along the axis
  int thumbLength = 0;  // 0: no thumb (range or room too small)
};

enum class BarPart { none, lineUp, lineDown, pageUp, pageDown, thumb };

BarLayout LayoutBar(const Window& window, int bar);
BarPart HitBar(const BarLayout& layout, Point windowPoint);
// The position a thumb whose leading edge sits at thumbStart stands for.
int ThumbPosition(const Window& window, int bar, const BarLayout& layout, int thumbStart);
void DrawBar(gfx::Dc& dc, const Window& window, const BarLayout& layout, Point windowOrigin);

// How far the pointer may stray sideways from a bar while dragging its thumb: farther, the thumb
// goes back to where the drag began until the pointer comes nearer again.
constexpr int kThumbSnapDistance = 4 * kScrollBarSize;

// A press on a bar until its release: the first code at once, held arrows and track again as a
// held repeat, the thumb following the pointer.
class BarTracking {
 public:
  // Starts when the point (window coordinates) is on a part of a shown bar.
  bool Start(Window& window, Point windowPoint, std::uint32_t now);
  bool Active() const { return m_window != nullptr; }
  Window* Target() const { return m_window; }
  void Move(Point windowPoint);
  void Repeat(std::uint32_t now);
  void Release();
  // The window went away.
  void Cancel() { m_window = nullptr; }

 private:
  void Send(int code, int position);
  bool StillOverPart() const;
  void Track(int position);

  Window* m_window = nullptr;
  int m_bar = SB_VERT;
  BarPart m_part = BarPart::none;
  Point m_pointer;
  HeldRepeat m_repeat;
  int m_grab = 0;  // pointer minus thumb start at the press
  int m_startPos = 0;
  int m_trackPos = 0;
};

}  // namespace platform::ui
