/*
 * Turns raw samples into a complete PNG held in memory. EncodePng checks the sample bytes against
 * the size, depth and colour type, then hands libpng the header, the optional palette and its
 * alpha, and the rows. The write callback gathers libpng's output in one vector, which becomes the
 * result.
 */
#include "skins/png_fixture.h"

#include <png.h>

#include <stdexcept>

namespace skins_test {
namespace {

// The io pointer is the one given to png_set_write_fn, a local of EncodePng, so it has to outlive
// the last write.
void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void Flush(png_structp) {}

int ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const PngSource& source) {
  // Rounds bits up to whole bytes: three 4-bit palette pixels are 12 bits, (12 + 7) / 8 = 2 bytes.
  const std::size_t rowBytes =
      (static_cast<std::size_t>(source.width) * ChannelsOf(source.colourType) * source.bitDepth + 7) / 8;
  // Without this check the row loop below could read past the end of the samples.
  if (source.rows.size() != rowBytes * static_cast<std::size_t>(source.height)) {
    throw std::logic_error("rows do not match the image size");
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> out;
  png_set_write_fn(png, &out, &Append, &Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(source.width), static_cast<png_uint_32>(source.height),
               source.bitDepth, source.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // An incomplete triple at the end is dropped.
  for (std::size_t i = 0; i + 2 < source.palette.size(); i += 3) {
    palette.push_back({source.palette[i], source.palette[i + 1], source.palette[i + 2]});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!source.paletteAlpha.empty()) {
    png_set_tRNS(png, info, source.paletteAlpha.data(), static_cast<int>(source.paletteAlpha.size()), nullptr);
  }
  // Palette and transparency have to be set by now, as they are written ahead of the image data.
  png_write_info(png, info);
  std::vector<std::uint8_t> rows = source.rows;
  for (int y = 0; y < source.height; ++y) png_write_row(png, rows.data() + static_cast<std::size_t>(y) * rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace skins_test
