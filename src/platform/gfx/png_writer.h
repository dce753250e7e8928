#pragma once
// Bitmaps as PNG files, the top row first whatever the bitmap's orientation: snapshots as 8-bit
// RGB, skin images as 8-bit RGBA.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace platform::gfx {

// Empty when libpng fails.
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap);
// Pixels 0xTTRRGGBB with T the transparency (0 opaque): alpha = 255 - T, so that the skins' PNG
// reader gives the same words back. Fixed compression settings and no time stamp: the same
// bitmap always gives the same bytes.
std::vector<std::uint8_t> EncodePngRgba(const Bitmap& bitmap);
// False when the file cannot be written.
bool WritePngFile(const Bitmap& bitmap, std::string_view path);

}  // namespace platform::gfx
