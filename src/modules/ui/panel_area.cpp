/*
 * Limits drawing to a panel and puts the DC's clip and pen back on destruction. The clip is saved
 * before it is narrowed, and the first UsePen alone keeps the pen to restore.
 */
#include "modules/ui/panel_area.h"

#include "platform/gfx/dc.h"

PanelArea::PanelArea(platform::gfx::Dc& dc, Point size) : dc_(dc), clip_(dc.GetClipRegion()) {
  dc.IntersectClipRect(0, 0, size.x, size.y);
}

PanelArea::~PanelArea() {
  if (pen_ != nullptr) dc_.SelectObject(pen_);
  dc_.SelectClipRgn(&clip_);
}

void PanelArea::UsePen(platform::gfx::ColourRef colour) {
  std::shared_ptr<platform::gfx::Pen> previous = dc_.SelectObject(platform::gfx::CreatePen(platform::gfx::kPenSolid, 1, colour));
  if (!had_pen_) {
    pen_ = std::move(previous);
    had_pen_ = true;
  }
}

void OutlineSquare(platform::gfx::Dc& dc, int left, int top, int side) {
  // The far edge belongs to the square: a side of 5 from 0 ends at pixel 4.
  const int far = side - 1;
  const Point corners[] = {{left, top}, {left + far, top}, {left + far, top + far}, {left, top + far}, {left, top}};
  dc.Polyline(corners);
}
