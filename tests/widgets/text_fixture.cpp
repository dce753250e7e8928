/*
 * Opening and painting must come first, as the counts and ink rects are read from snapshots of the
 * screen, pixel by pixel, with the top byte masked off.
 */
#include "widgets/text_fixture.h"

#include <algorithm>

#include "platform/gfx/colour.h"

namespace widgets_test {

void TextFixture::Paint() {
  Open();
  screen.Get().PaintAll();
}

int TextFixture::Count(const Rect& area, std::uint32_t pixel) const {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += PixelAt(x, y) == pixel ? 1 : 0;
  }
  return count;
}

Rect TextFixture::Ink(const Rect& area) const {
  const std::uint32_t background = platform::gfx::PixelOf(platform::gfx::GetSysColor(platform::gfx::kColourWindow));
  // Starts inside out, so the first inked pixel sets all four edges: (12, 15) gives {12, 15, 13,
  // 16}. Without ink in a non-empty area, left stays past right.
  Rect ink{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (PixelAt(x, y) == background) continue;
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
    }
  }
  return ink.left < ink.right ? ink : Rect{};
}

}  // namespace widgets_test
