#pragma once
// Snapshots of bitmaps as PNG files: 8-bit RGB, the top row first whatever the bitmap's
// orientation.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace platform::gfx {

// Empty when libpng fails.
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap);
// False when the file cannot be written.
bool WritePngFile(const Bitmap& bitmap, std::string_view path);

}  // namespace platform::gfx
