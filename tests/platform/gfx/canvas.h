#pragma once
// A memory DC over a white bitmap, and the pixels that drawing changed.

#include <memory>
#include <set>
#include <utility>

#include "platform/gfx/dc.h"

namespace platform::gfx {

class Canvas {
 public:
  static constexpr std::uint32_t kWhite = 0xFFFFFF;

  // A positive height is bottom-up, as the paint tile.
  explicit Canvas(int width = 128, int height = 128, std::uint32_t fill = kWhite) : bitmap(Bitmap::Create(width, height)) {
    std::fill(bitmap->Bits(), bitmap->Bits() + static_cast<std::size_t>(width) * bitmap->Height(), fill);
    dc.SelectObject(bitmap);
  }

  std::uint32_t At(int x, int y) const { return bitmap->Pixel(x, y); }

  // Device pixels that are no longer the background.
  std::set<std::pair<int, int>> Changed(std::uint32_t background = kWhite) const {
    std::set<std::pair<int, int>> changed;
    for (int y = 0; y < bitmap->Height(); ++y) {
      for (int x = 0; x < bitmap->Width(); ++x) {
        if (At(x, y) != background) changed.insert({x, y});
      }
    }
    return changed;
  }

  std::shared_ptr<Bitmap> bitmap;
  Dc dc;
};

}  // namespace platform::gfx
