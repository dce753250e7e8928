#pragma once
// Wide and anti-aliased lines: FreeType's stroker makes the outline of a polyline, and a
// rasterizer hands out the covered spans inside a box.

#include <cstdint>
#include <functional>
#include <span>

#include "platform/gfx/device_rect.h"

namespace platform::gfx {

struct DevicePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;

  bool operator==(const DevicePoint&) const = default;
};

struct StrokeStyle {
  double width = 1;
  bool roundCaps = false;   // else flat
  bool antiAliased = false; // else FreeType's monochrome rasterizer
};

// y, first x, length, coverage 0..255.
using SpanSink = std::function<void(std::int64_t, std::int64_t, std::int64_t, std::uint8_t)>;

// Integer points are pixel centres. Segments are clipped to the box (widened by the stroke)
// before stroking, and zero-length ones are dropped; fewer than two distinct points draw nothing.
void StrokePolyline(std::span<const DevicePoint> points, const StrokeStyle& style, const DeviceRect& box,
                    const SpanSink& sink);

}  // namespace platform::gfx
