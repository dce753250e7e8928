#pragma once
// Bitmap files for the reader's tests and fuzz seeds: pictures of a given number of colours, and
// 24- and 32-bit files written here in each header and row order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gfx {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // rows from the top, 0x00RRGGBB
};

// width x height pixels using `colours` different colours, every one of them at least once.
Picture MakePicture(int width, int height, int colours);

// Writes v little-endian into out[at..at + 4).
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v);

// A binary PPM of the picture.
std::string PpmOf(const Picture& picture);

struct BmpForm {
  int bits = 24;                 // 24 or 32
  std::uint32_t headerSize = 40; // 40, 52, 56, 108 or 124
  bool bitFields = false;        // 32 bits only: the masks below
  std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  bool topDown = false;
  std::uint8_t fourthByte = 0xA5;  // the ignored byte of 32-bit pixels
};

std::vector<std::uint8_t> BmpOf(const Picture& picture, const BmpForm& form);

}  // namespace platform::gfx
