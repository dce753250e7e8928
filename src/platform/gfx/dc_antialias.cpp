// The anti-aliased polyline, in place of the platform's anti-aliased path drawing.
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/stroke.h"

namespace platform::gfx {

// Widens the points to 64-bit device coordinates, strokes them within the clip's bounding box,
// then blends each reported span into the bitmap wherever a clip rectangle covers it.
void Dc::AntiAliasedPolyline(std::span<const Point> points, float width, ColourRef colour, std::uint8_t alpha) {
  std::vector<DevicePoint> device;
  device.reserve(points.size());
  for (const Point& p : points) device.push_back({std::int64_t{p.x} + m_origin.x, std::int64_t{p.y} + m_origin.y});
  const std::uint32_t pixel = PixelOf(colour);
  StrokePolyline(device, {width, false, true}, DeviceRect::Of(m_clip.BoundingBox()),
                 [&](std::int64_t y, std::int64_t x, std::int64_t length, std::uint8_t coverage) {
                   // Scales coverage by alpha, rounded to nearest: 128 with alpha 128 gives (16384
                   // + 127) / 255 = 64.
                   const unsigned a = (unsigned{coverage} * alpha + 127) / 255;
                   if (a == 0) return;
                   const DeviceRect span{x, y, x + length, y + 1};
                   // Mixing a pixel twice would change it twice, so this relies on clip rectangles
                   // that do not overlap.
                   for (const Rect& part : m_clip.Rects()) {
                     const DeviceRect cut = span.Intersect(DeviceRect::Of(part));
                     if (cut.IsEmpty()) continue;
                     std::uint32_t* row = m_bitmap->Row(static_cast<int>(y));
                     for (std::int64_t i = cut.left; i < cut.right; ++i) row[i] = MixPixel(row[i], pixel, a);
                   }
                 });
}

}  // namespace platform::gfx
