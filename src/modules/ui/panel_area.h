#pragma once
// The drawing set-up of a self-drawn panel's paint: while it lives, drawing is limited to the
// panel area (0, 0) to size (whatever the DC's own clip allows beyond it); afterwards the DC has
// its clip and pen back.

#include <memory>

#include "document/geometry.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/region.h"

namespace platform::gfx {
class Dc;
class Pen;
}  // namespace platform::gfx

// An unfilled side x side square from (left, top), as a rectangle's outline would draw it.
void OutlineSquare(platform::gfx::Dc& dc, int left, int top, int side);

class PanelArea {
 public:
  PanelArea(platform::gfx::Dc& dc, Point size);
  ~PanelArea();
  PanelArea(const PanelArea&) = delete;
  PanelArea& operator=(const PanelArea&) = delete;

  // Selects a solid 1-pixel pen of that colour.
  void UsePen(platform::gfx::ColourRef colour);

 private:
  platform::gfx::Dc& dc_;
  platform::gfx::Region clip_;
  std::shared_ptr<platform::gfx::Pen> pen_;  // the DC's before the first UsePen
  bool had_pen_ = false;
};
