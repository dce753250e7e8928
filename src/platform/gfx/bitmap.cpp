/*
 * Checks bitmap sizes and allocates zeroed pixel memory, turning the sign of the height into a row
 * order.
 */
#include "platform/gfx/bitmap.h"

namespace platform::gfx {

bool BitmapSizeAllowed(std::int64_t width, std::int64_t height) {
  // The sides are tested first, so the product is at most 2^32 and cannot overflow.
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         width * height <= kMaxBitmapPixels;
}

std::shared_ptr<Bitmap> Bitmap::Create(std::int32_t width, std::int32_t height) {
  // Widened before negating, because -2^31 has no positive 32-bit counterpart.
  const std::int64_t rows = height < 0 ? -std::int64_t{height} : height;
  if (!BitmapSizeAllowed(width, rows)) return nullptr;
  return std::shared_ptr<Bitmap>(new Bitmap(width, static_cast<int>(rows), height > 0));
}

Bitmap::Bitmap(int width, int height, bool bottomUp)
    : m_width(width), m_height(height), m_bottomUp(bottomUp),
      m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

}  // namespace platform::gfx
