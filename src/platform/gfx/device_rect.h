#pragma once
// Device rectangles in 64 bits, so that a logical rectangle plus the viewport origin cannot
// overflow; and the pixel mix shared by every blending writer.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/gfx/geometry.h"

namespace platform::gfx {

inline std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

struct DeviceRect {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;

  static DeviceRect Of(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  DeviceRect Intersect(const DeviceRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  DeviceRect Offset(std::int64_t dx, std::int64_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

// c = (s a + d (255 - a) + 127) / 255 in each channel.
inline std::uint32_t MixPixel(std::uint32_t destination, std::uint32_t source, unsigned a) {
  std::uint32_t mixed = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned s = source >> shift & 0xFFu;
    const unsigned d = destination >> shift & 0xFFu;
    mixed |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return mixed;
}

}  // namespace platform::gfx
