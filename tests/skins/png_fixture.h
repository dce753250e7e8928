#pragma once
// Small PNG files made in the test with libpng's writer, so that decoding is checked against
// pixels the test chose.

#include <cstdint>
#include <utility>
#include <vector>

namespace skins_test {

struct PngSource {
  PngSource(int width, int height, int colourType, int bitDepth, std::vector<std::uint8_t> rows,
            std::vector<std::uint8_t> palette = {}, std::vector<std::uint8_t> paletteAlpha = {})
      : width(width), height(height), colourType(colourType), bitDepth(bitDepth), rows(std::move(rows)),
        palette(std::move(palette)), paletteAlpha(std::move(paletteAlpha)) {}

  int width;
  int height;
  int colourType;  // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA
  int bitDepth;
  std::vector<std::uint8_t> rows;          // samples as the file stores them, rows from the top
  std::vector<std::uint8_t> palette;       // red, green, blue triples of a palette image
  std::vector<std::uint8_t> paletteAlpha;  // alpha of the first palette entries
};

std::vector<std::uint8_t> EncodePng(const PngSource& source);

}  // namespace skins_test
