#pragma once
// 32-bit device-independent bitmaps, pixel 0x00RRGGBB. A positive height stores the rows
// bottom-up (pixel (x, y) at index (height - 1 - y) * width + x), a negative one top-down.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gfx {

// Larger bitmaps are not made (the bounds of the PNG reader).
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 24;
inline constexpr std::int64_t kMaxBitmapSide = std::int64_t{1} << 16;

// True when a width x height image lies within the bounds above (and is not empty).
bool BitmapSizeAllowed(std::int64_t width, std::int64_t height);

class Bitmap {
 public:
  // Null for an empty size or one beyond the bounds. The pixels start black.
  static std::shared_ptr<Bitmap> Create(std::int32_t width, std::int32_t height);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool BottomUp() const { return m_bottomUp; }

  // The pixel memory, for direct writers.
  std::uint32_t* Bits() { return m_pixels.data(); }
  const std::uint32_t* Bits() const { return m_pixels.data(); }

  // Row y counted from the top; the caller keeps x and y inside.
  std::uint32_t* Row(int y) { return m_pixels.data() + RowStart(y); }
  const std::uint32_t* Row(int y) const { return m_pixels.data() + RowStart(y); }
  std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }

 private:
  Bitmap(int width, int height, bool bottomUp);
  std::size_t RowStart(int y) const {
    return static_cast<std::size_t>(m_bottomUp ? m_height - 1 - y : y) * static_cast<std::size_t>(m_width);
  }

  int m_width;
  int m_height;
  bool m_bottomUp;
  std::vector<std::uint32_t> m_pixels;
};

}  // namespace platform::gfx
