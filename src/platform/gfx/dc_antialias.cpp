// The anti-aliased polyline, in place of the platform's anti-aliased path drawing.
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/stroke.h"

namespace platform::gfx {

void Dc::AntiAliasedPolyline(std::span<const Point> points, float width, ColourRef colour, std::uint8_t alpha) {
  std::vector<DevicePoint> device;
  device.reserve(points.size());
  for (const Point& p : points) device.push_back({std::int64_t{p.x} + m_origin.x, std::int64_t{p.y} + m_origin.y});
  const std::uint32_t pixel = PixelOf(colour);
  StrokePolyline(device, {width, false, true}, DeviceRect::Of(m_clip.BoundingBox()),
                 [&](std::int64_t y, std::int64_t x, std::int64_t length, std::uint8_t coverage) {
                   const unsigned a = (unsigned{coverage} * alpha + 127) / 255;
                   for (std::int64_t i = 0; i < length; ++i) {
                     const Point p{static_cast<std::int32_t>(x + i), static_cast<std::int32_t>(y)};
                     if (a != 0 && m_clip.Contains(p)) m_bitmap->Row(p.y)[p.x] = MixPixel(m_bitmap->Row(p.y)[p.x], pixel, a);
                   }
                 });
}

}  // namespace platform::gfx
