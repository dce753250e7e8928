#pragma once
// A clip region: a list of rectangles that do not overlap.

#include <vector>

#include "platform/gfx/geometry.h"

namespace platform::gfx {

class Region {
 public:
  Region() = default;
  explicit Region(const Rect& rect);

  bool IsEmpty() const { return m_rects.empty(); }
  const std::vector<Rect>& Rects() const { return m_rects; }
  bool Contains(Point p) const;
  // The smallest rectangle holding every part; all zero when empty.
  Rect BoundingBox() const;

  Region Union(const Region& other) const;
  Region Intersect(const Region& other) const;
  Region Subtract(const Region& other) const;
  // Parts moved past the 32-bit range are cut at its edge (clamping keeps them apart).
  Region Offset(std::int32_t dx, std::int32_t dy) const;

  // Same area, whatever the rectangles.
  bool SameArea(const Region& other) const;

 private:
  // The rectangles keep their parts that lie outside the cut.
  static void Cut(std::vector<Rect>& rects, const Rect& cut);

  std::vector<Rect> m_rects;
};

}  // namespace platform::gfx
