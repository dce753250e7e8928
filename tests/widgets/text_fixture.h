// Labels, buttons and captions on a window of the headless screen that draws with the built-in
// default skin, and what the tests read back from the screen.
#pragma once

#include <cstdint>

#include "skins/skin_manager.h"
#include "widgets/bitmap_fixture.h"

namespace widgets_test {

class TextFixture : public BitmapFixture {
 protected:
  TextFixture() { window.skin = &SkinManager::BuiltInSkin(); }

  // Opens the window and what was added to it, and paints the whole screen.
  void Paint();
  std::uint32_t PixelAt(int x, int y) const { return screen.Snapshot().Pixel(x, y) & 0xFFFFFFu; }
  // Pixels of the area (screen coordinates) equal to the pixel.
  int Count(const Rect& area, std::uint32_t pixel) const;
  // The smallest rect holding every pixel of the area that is not the window colour; empty when
  // there is none.
  Rect Ink(const Rect& area) const;
};

}  // namespace widgets_test
