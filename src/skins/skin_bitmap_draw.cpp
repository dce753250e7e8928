// The three blends into the paint tile. Integers and tables only: they run for every control in
// every tile of every repaint.

#include <algorithm>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "skins/gamma.h"
#include "skins/skin_bitmap.h"

namespace {

using platform::gfx::Dc;

constexpr std::uint32_t kColourBits = 0x00FFFFFF;

std::int32_t Channel(std::uint32_t pixel, int shift) { return static_cast<std::int32_t>(pixel >> shift & 0xFF); }

// Each of red, green and blue through mix(source channel, tile channel, shift).
template <class Mix>
std::uint32_t MixChannels(Mix&& mix) {
  std::uint32_t result = 0;
  // No shift of 24 is run, so a mixed pixel has 0 in its top byte.
  for (const int shift : {16, 8, 0}) result |= static_cast<std::uint32_t>(mix(shift) & 0xFF) << shift;
  return result;
}

// The weight of the tile pixel on the linear scale, from the 0..255 strength of the old pixel.
std::int32_t LinearWeight(std::int32_t old) { return (old * kLinearScale + 127) / 255; }

// Goes from the source level towards the tile level: weight 0 gives the source, kLinearScale the
// tile. The product stays within 16384 x 16384, which fits 32 bits. Source 255 over tile 0 at
// strength 128 has weight 8224 and level 16384 - 8224 = 8160, which comes back as 186, where the
// plain blend gives 127.
std::int32_t MixLinear(std::int32_t source, std::int32_t tile, std::int32_t weight) {
  const std::int32_t s = GammaLevel(static_cast<std::uint8_t>(source));
  const std::int32_t d = GammaLevel(static_cast<std::uint8_t>(tile));
  return LinearToGamma(s + (d - s) * weight / kLinearScale);
}

// Runs blend(source pixel, tile pixel) over the clipped area, rows of the image going down the
// screen (upward in a bottom-up tile's memory).
template <class Source, class Blend>
void Blit(Dc& dc, const SkinDrawArea& area, const Source* pixels, std::int32_t imageWidth, Blend&& blend) {
  // The area must come from ClipToDC for the same DC and image: it has checked that the bitmap
  // exists, and nothing is checked against the bounds here.
  platform::gfx::Bitmap& tile = *dc.GetBitmap();
  for (std::int32_t row = 0; row < area.height; ++row) {
    std::uint32_t* out = tile.Row(area.y + row) + area.x;
    const Source* in = pixels + static_cast<std::size_t>(area.sourceY + row) * static_cast<std::size_t>(imageWidth) +
                       static_cast<std::size_t>(area.sourceX);
    for (std::int32_t column = 0; column < area.width; ++column) out[column] = blend(in[column], out[column]);
  }
}

}  // namespace

// Shifts the request and the clip box by the viewport origin into device coordinates, then cuts
// each axis on its own. If either axis has nothing left, nothing is drawn.
std::optional<SkinDrawArea> CSkinBitmap::ClipToDC(const Dc& dc, std::int32_t x, std::int32_t y, std::int32_t width,
                                                  std::int32_t height, std::int32_t sourceX,
                                                  std::int32_t sourceY) const {
  const platform::gfx::Bitmap* tile = dc.GetBitmap().get();
  if (tile == nullptr) return std::nullopt;
  platform::gfx::Rect box;
  dc.GetClipBox(&box);
  const platform::gfx::Point origin = dc.GetViewportOrg();
  // In device coordinates, 64 bits: every input may be anywhere in 32.
  struct Span {
    std::int64_t at, length, source;
  };
  // Cuts one axis to [low, high) of the destination and [0, size) of the image.
  const auto cut = [](Span span, std::int64_t low, std::int64_t high, std::int64_t size) -> std::optional<Span> {
    // Example: at -5, length 20, source 0, destination [0, 10), image size 8. The high end cuts
    // the length to 15, the low end moves at to 0 and source to 5 with length 10, and the image
    // leaves 3 pixels. The length may turn negative on the way; the last test catches that.
    span.length = std::min(span.length, high - span.at);
    if (span.at < low) {
      span.source += low - span.at;
      span.length -= low - span.at;
      span.at = low;
    }
    // A source before the image skips that many destination pixels: at 0, source -4, length 10
    // becomes at 4, source 0, length 6. The far end stays where it was, so the cut at high still
    // holds.
    if (span.source < 0) {
      span.at -= span.source;
      span.length += span.source;
      span.source = 0;
    }
    span.length = std::min(span.length, size - span.source);
    if (span.length <= 0) return std::nullopt;
    return span;
  };
  // The clip box may reach beyond the bitmap, so it is also held to 0 and the bitmap's size.
  const std::int64_t left = std::max<std::int64_t>(std::int64_t{box.left} + origin.x, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{box.right} + origin.x, tile->Width());
  const std::int64_t top = std::max<std::int64_t>(std::int64_t{box.top} + origin.y, 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{box.bottom} + origin.y, tile->Height());
  const std::optional<Span> across = cut({std::int64_t{x} + origin.x, width, sourceX}, left, right, m_width);
  const std::optional<Span> down = cut({std::int64_t{y} + origin.y, height, sourceY}, top, bottom, m_height);
  if (!across || !down) return std::nullopt;
  // The narrowing loses nothing, as the values now lie inside the bitmap and the image.
  return SkinDrawArea{static_cast<std::int32_t>(across->at),     static_cast<std::int32_t>(down->at),
                      static_cast<std::int32_t>(across->length), static_cast<std::int32_t>(down->length),
                      static_cast<std::int32_t>(across->source), static_cast<std::int32_t>(down->source)};
}

void CSkinBitmap::Draw(Dc& dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       std::int32_t sourceX, std::int32_t sourceY) const {
  if (m_colour.empty()) return;
  const std::optional<SkinDrawArea> area = ClipToDC(dc, x, y, width, height, sourceX, sourceY);
  if (!area) return;
  Blit(dc, *area, m_colour.data(), m_width, [](std::uint32_t source, std::uint32_t tile) {
    const std::int32_t t = Channel(source, 24);
    if (t == 0) return source & kColourBits;
    // Needed for an exact result: the division by 256 below would turn a tile value of 255 over a
    // source of 0 into 254.
    if (t == 255) return tile;
    return MixChannels([&](int shift) {
      const std::int32_t s = Channel(source, shift);
      // Source 200 over tile 100 with t 128 gives 200 + (-12800 >> 8) = 150. The shift rounds
      // negative differences down.
      return s + (((Channel(tile, shift) - s) * t) >> 8);
    });
  });
}

void CSkinBitmap::DrawGammaCorrect(Dc& dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                   std::int32_t sourceX, std::int32_t sourceY) const {
  if (m_colour.empty()) return;
  const std::optional<SkinDrawArea> area = ClipToDC(dc, x, y, width, height, sourceX, sourceY);
  if (!area) return;
  Blit(dc, *area, m_colour.data(), m_width, [](std::uint32_t source, std::uint32_t tile) {
    const std::int32_t t = Channel(source, 24);
    // Besides saving time, the two shortcuts keep dark values exact: 1 and 2 both have level 0 and
    // would come back from the tables as 0.
    if (t == 0) return source & kColourBits;
    if (t == 255) return tile;
    // Worked out once per pixel, as the three channels share it.
    const std::int32_t weight = LinearWeight(t);
    return MixChannels([&](int shift) { return MixLinear(Channel(source, shift), Channel(tile, shift), weight); });
  });
}

void CSkinBitmap::DrawTinted(Dc& dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                             std::int32_t sourceX, std::int32_t sourceY, platform::gfx::ColourRef tint) const {
  if (m_mask.empty()) return;
  const std::optional<SkinDrawArea> area = ClipToDC(dc, x, y, width, height, sourceX, sourceY);
  if (!area) return;
  // Converted once before the loop, so that the tint's channels sit at the same shifts as the
  // tile's.
  const std::uint32_t tintPixel = platform::gfx::PixelOf(tint);
  Blit(dc, *area, m_mask.data(), m_width, [tintPixel](std::uint8_t strength, std::uint32_t tile) {
    if (strength == 255) return tintPixel;
    if (strength == 0) return tile;
    // Strength runs opposite to transparency, so the tile gets the rest: strength 64 leaves 191, a
    // weight of 12272 out of 16384.
    const std::int32_t weight = LinearWeight(255 - strength);
    return MixChannels([&](int shift) { return MixLinear(Channel(tintPixel, shift), Channel(tile, shift), weight); });
  });
}

std::shared_ptr<platform::gfx::Bitmap> CSkinBitmap::GetGdiBitmap() const {
  // Without colour pixels the pointer returned here is null, because Clear drops the bitmap
  // together with the pixels.
  if (m_gdiBitmap != nullptr || m_colour.empty()) return m_gdiBitmap;
  m_gdiBitmap = platform::gfx::Bitmap::Create(m_width, m_height);
  // A failed creation is not remembered, so the next call tries again.
  if (m_gdiBitmap == nullptr) return nullptr;
  for (std::int32_t row = 0; row < m_height; ++row) {
    std::uint32_t* out = m_gdiBitmap->Row(row);
    const std::uint32_t* in = m_colour.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width);
    for (std::int32_t column = 0; column < m_width; ++column) {
      // Even slight transparency gives black: 0x01FFFFFF becomes 0, while 0x00FFFFFF stays white.
      out[column] = (in[column] >> 24) != 0 ? 0 : in[column] & kColourBits;
    }
  }
  return m_gdiBitmap;
}
