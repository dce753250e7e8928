#pragma once
// Colours as drawing calls take them (0x00BBGGRR, red in the low byte) and as pixels hold them
// (0x00RRGGBB), and the system colours.

#include <cstdint>
#include <memory>

namespace platform::gfx {

using ColourRef = std::uint32_t;

constexpr ColourRef Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return ColourRef{red} | ColourRef{green} << 8 | ColourRef{blue} << 16;
}

// The pixel of a colour value; the top byte is dropped.
constexpr std::uint32_t PixelOf(ColourRef colour) {
  return (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

// The platform's own numbers of the system colours.
enum SystemColour : int {
  kColourActiveCaption = 2,
  kColourInactiveCaption = 3,
  kColourWindow = 5,
  kColourWindowText = 8,
  kColourCaptionText = 9,
  kColourHighlight = 13,
  kColourHighlightText = 14,
  kColourButtonFace = 15,
  kColourButtonShadow = 16,
  kColourGreyText = 17,
  kColourButtonText = 18,
  kColourInactiveCaptionText = 19,
  kColourButtonHighlight = 20,
};

class Brush;

// Black for numbers outside the table.
ColourRef GetSysColor(int index);
// One shared brush per system colour; null for numbers outside the table.
std::shared_ptr<Brush> GetSysColorBrush(int index);

}  // namespace platform::gfx
