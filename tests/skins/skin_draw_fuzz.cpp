// Random images, frames, source rectangles, origins and clips through the three blends: every
// draw stays inside the tile and the image (the sanitizers watch the memory).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "skins/gamma.h"
#include "skins/skin_bitmap.h"
#include "support/fuzz_input.h"

using test_support::FuzzInput;

// Builds one colour image and one mask of the same size, sets a random origin and clip once, then
// spends the rest of the input on draws into the same tile.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BuildGammaTable();
  FuzzInput in{data, size};
  // The mask leaves 0 to 31 even for a negative value, so each side is 1 to 32 and never empty.
  const std::int32_t width = 1 + (in.Take<std::int32_t>() & 31);
  const std::int32_t height = 1 + (in.Take<std::int32_t>() & 31);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  std::vector<std::uint8_t> mask(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<std::uint32_t>(in.Take<std::int32_t>());
    // The mask reuses the low byte of each pixel: 0x40204080 gives 0x80.
    mask[i] = static_cast<std::uint8_t>(pixels[i]);
  }
  CSkinBitmap colour;
  colour.SetColourPixels(width, height, pixels);
  CSkinBitmap tint("t", CSkinBitmap::kMaskMode);
  tint.SetMaskBytes(width, height, mask);
  platform::gfx::Dc dc;
  dc.SelectObject(platform::gfx::Bitmap::Create(128, 128));
  // Small values mostly, any value sometimes.
  const auto coordinate = [&] {
    // The low bit chooses: an odd value passes unchanged, however large, while an even one is
    // halved and reduced to -299 to 299, so 1000 becomes 500 % 300 = 200.
    const std::int32_t v = in.Take<std::int32_t>();
    return (v & 1) != 0 ? v : (v >> 1) % 300;
  };
  dc.SetViewportOrg(coordinate(), coordinate());
  dc.IntersectClipRect(coordinate(), coordinate(), coordinate(), coordinate());
  while (in.size > 0) {
    const std::int32_t blend = in.Take<std::int32_t>() & 3;
    const std::int32_t x = coordinate(), y = coordinate(), w = coordinate(), h = coordinate();
    const std::int32_t sx = coordinate(), sy = coordinate();
    if (blend == 0) colour.Draw(dc, x, y, w, h, sx, sy);
    if (blend == 1) colour.DrawGammaCorrect(dc, x, y, w, h, sx, sy);
    // Both 2 and 3 tint, and only this branch takes a further value, the colour.
    if (blend >= 2) tint.DrawTinted(dc, x, y, w, h, sx, sy, static_cast<std::uint32_t>(in.Take<std::int32_t>()));
  }
  return 0;
}
