/*
 * Does set arithmetic on areas kept as lists of separate, non-empty rectangles. Union and SameArea
 * build on Subtract, which runs Cut once for each rectangle of the other region. The operations
 * drop empty pieces, so an empty list means an empty area, and IsEmpty relies on that.
 */
#include "platform/gfx/region.h"

#include "platform/gfx/device_rect.h"

namespace platform::gfx {

Region::Region(const Rect& rect) {
  if (!rect.IsEmpty()) m_rects.push_back(rect);
}

bool Region::Contains(Point p) const {
  for (const Rect& r : m_rects) {
    if (r.Contains(p)) return true;
  }
  return false;
}

Rect Region::BoundingBox() const {
  Rect box;
  for (const Rect& r : m_rects) box = box.Union(r);
  return box;
}

// Cutting {2, 2, 4, 4} out of {0, 0, 10, 10} leaves {0, 0, 10, 2}, {0, 4, 10, 10}, {0, 2, 2, 4}
// and {4, 2, 10, 4}: the bands take the full width, the side parts only the cut's height, so no
// two pieces overlap.
void Region::Cut(std::vector<Rect>& rects, const Rect& cut) {
  std::vector<Rect> kept;
  for (const Rect& r : rects) {
    const Rect common = r.Intersect(cut);
    if (common.IsEmpty()) {
      kept.push_back(r);
      continue;
    }
    // Bands above and below the cut, then the parts left and right of it.
    const Rect pieces[] = {{r.left, r.top, r.right, common.top},
                           {r.left, common.bottom, r.right, r.bottom},
                           {r.left, common.top, common.left, common.bottom},
                           {common.right, common.top, r.right, common.bottom}};
    for (const Rect& piece : pieces) {
      if (!piece.IsEmpty()) kept.push_back(piece);
    }
  }
  rects = std::move(kept);
}

// Taking the other region away first lets its rectangles be appended whole without an overlap.
Region Region::Union(const Region& other) const {
  Region result = Subtract(other);
  result.m_rects.insert(result.m_rects.end(), other.m_rects.begin(), other.m_rects.end());
  return result;
}

Region Region::Intersect(const Region& other) const {
  Region result;
  for (const Rect& a : m_rects) {
    for (const Rect& b : other.m_rects) {
      const Rect common = a.Intersect(b);
      if (!common.IsEmpty()) result.m_rects.push_back(common);
    }
  }
  return result;
}

Region Region::Subtract(const Region& other) const {
  Region result = *this;
  for (const Rect& cut : other.m_rects) Cut(result.m_rects, cut);
  return result;
}

Region Region::Offset(std::int32_t dx, std::int32_t dy) const {
  Region result;
  for (const Rect& r : m_rects) {
    // A part pushed wholly past the edge is clamped to zero width or height and dropped below.
    const DeviceRect moved = DeviceRect::Of(r).Offset(dx, dy);
    const Rect kept{ClampToInt32(moved.left), ClampToInt32(moved.top), ClampToInt32(moved.right), ClampToInt32(moved.bottom)};
    if (!kept.IsEmpty()) result.m_rects.push_back(kept);
  }
  return result;
}

// One area can be split in many ways, so the lists themselves cannot be compared.
bool Region::SameArea(const Region& other) const { return Subtract(other).IsEmpty() && other.Subtract(*this).IsEmpty(); }

}  // namespace platform::gfx
