/*
 * Paints the browse button through a device context and builds each icon by asking a pixel
 * function for the colour of every cell. The two getters keep the results in function-local
 * statics, so the language makes simultaneous first calls wait for one drawing, and later calls
 * hand out the same objects.
 */
#include "widgets/widget_art.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/ui/drawing.h"
#include "skins/skin_bitmap.h"

namespace widget_art {
namespace {

// The top byte counts as transparency, not opacity, so the icon colours that leave it 0 are
// opaque.
constexpr std::uint32_t kClear = 0xFF000000;  // fully transparent
constexpr int kBrowseSide = 20;

// The raised button face with three dots across its middle.
std::shared_ptr<platform::gfx::Bitmap> DrawBrowseButton() {
  std::shared_ptr<platform::gfx::Bitmap> bitmap = platform::gfx::Bitmap::Create(kBrowseSide, kBrowseSide);
  platform::gfx::Dc dc;
  dc.SelectObject(bitmap);
  platform::ui::DrawButtonFace(dc, {0, 0, kBrowseSide, kBrowseSide}, false);
  // The dots cover x 5 to 14 and y 9 to 10, which centres them in the 20 x 20 face.
  for (int x : {5, 9, 13}) dc.FillSolidRect(x, 9, 2, 2, platform::gfx::Rgb(0, 0, 0));
  dc.SelectObject(std::shared_ptr<platform::gfx::Bitmap>());
  return bitmap;
}

void Fill(CSkinBitmap& icon, std::uint32_t (*pixel)(int x, int y)) {
  std::vector<std::uint32_t> pixels;
  pixels.reserve(kIconSide * kIconSide);
  // Rows are the outer loop, so pixel (x, y) lands at index y * 16 + x.
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide; ++x) pixels.push_back(pixel(x, y));
  }
  icon.SetColourPixels(kIconSide, kIconSide, std::move(pixels));
}

// A red disc with a white bar: the module is disabled.
std::uint32_t DisabledPixel(int x, int y) {
  const double dx = x - 7.5;
  const double dy = y - 7.5;
  // On row 7, x = 1 gives 42.25 + 0.25 and is inside; x = 0 gives 56.25 + 0.25 and is clear.
  if (dx * dx + dy * dy > 49.0) return kClear;
  return (y == 7 || y == 8) && x >= 3 && x <= 12 ? 0xFFFFFF : 0xFF0000;
}

// A folder outline: a module that holds others.
std::uint32_t ContainerPixel(int x, int y) {
  constexpr std::uint32_t kGrey = 0x404040;
  const bool tab = x >= 2 && x <= 5 && y >= 1 && y <= 2;
  const bool inBox = x >= 2 && x <= 13 && y >= 3 && y <= 12;
  const bool edge = x == 2 || x == 13 || y == 3 || y == 12;
  return tab || (inBox && edge) ? kGrey : kClear;
}

struct Icons {
  Icons() {
    Fill(disabled, DisabledPixel);
    Fill(container, ContainerPixel);
  }
  CSkinBitmap disabled;
  CSkinBitmap container;
};

}  // namespace

std::shared_ptr<platform::gfx::Bitmap> GetBitmap(std::string_view name) {
  if (name != kBrowseButtonImage) return nullptr;
  static const std::shared_ptr<platform::gfx::Bitmap> browse = DrawBrowseButton();
  return browse;
}

const CSkinBitmap* GetIcon(int id) {
  static const Icons icons;
  switch (id) {
    case kDisabledIcon: return &icons.disabled;
    case kContainerIcon: return &icons.container;
    default: return nullptr;
  }
}

}  // namespace widget_art
