#pragma once
// Windows bitmap files: 1, 4 and 8 bits with a palette, 24 and 32 bits (plain, or bit fields of
// whole bytes at 32 bits), bottom-up or top-down. The fourth byte of 32-bit pixels is ignored.
// Compressed, 16-bit and embedded JPEG or PNG files are refused.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace platform::gfx {

class BmpException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Rows from the top, pixels 0x00RRGGBB.
struct BmpImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The largest file read from disk.
inline constexpr std::size_t kMaxBmpFileBytes = std::size_t{1} << 28;

// BmpException on anything it cannot read; images beyond the bitmap bounds are refused before
// anything is allocated for them.
BmpImage ReadBmpMemory(std::span<const std::uint8_t> bytes);
BmpImage ReadBmpFile(std::string_view path);

}  // namespace platform::gfx
