/*
 * Answers queries for system colours and their brushes from one fixed table. Both lookups turn the
 * platform's number into a table position with EntryOf, and the brush array is built in table
 * order so that the same position serves both.
 */
#include "platform/gfx/colour.h"

#include <array>

#include "platform/gfx/gdi_objects.h"

namespace platform::gfx {
namespace {

struct SystemEntry {
  int index;
  ColourRef colour;
};

constexpr std::array<SystemEntry, 13> kSystemColours{{
    {kColourWindow, Rgb(255, 255, 255)},
    {kColourWindowText, Rgb(0, 0, 0)},
    {kColourButtonFace, Rgb(240, 240, 240)},
    {kColourButtonShadow, Rgb(160, 160, 160)},
    {kColourButtonHighlight, Rgb(255, 255, 255)},
    {kColourButtonText, Rgb(0, 0, 0)},
    {kColourGreyText, Rgb(109, 109, 109)},
    {kColourHighlight, Rgb(0, 120, 215)},
    {kColourHighlightText, Rgb(255, 255, 255)},
    {kColourActiveCaption, Rgb(153, 180, 209)},
    {kColourInactiveCaption, Rgb(191, 205, 219)},
    {kColourCaptionText, Rgb(0, 0, 0)},
    {kColourInactiveCaptionText, Rgb(67, 78, 84)},
}};

// Searches because the platform's numbers have gaps: 5 (window) is at position 0 and 8 (window
// text) at 1. Returns -1 for an unknown number, which callers must test before indexing.
int EntryOf(int index) {
  for (std::size_t i = 0; i < kSystemColours.size(); ++i) {
    if (kSystemColours[i].index == index) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

ColourRef GetSysColor(int index) {
  const int entry = EntryOf(index);
  return entry < 0 ? 0 : kSystemColours[entry].colour;
}

std::shared_ptr<Brush> GetSysColorBrush(int index) {
  // Built once, on the first call; later calls share these brushes, and the array keeps them
  // alive.
  static const auto brushes = [] {
    std::array<std::shared_ptr<Brush>, kSystemColours.size()> made;
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = CreateSolidBrush(kSystemColours[i].colour);
    return made;
  }();
  const int entry = EntryOf(index);
  return entry < 0 ? nullptr : brushes[entry];
}

// The same object on every call, so a change made through the reference is seen by all callers.
Palette& HalftonePalette() {
  static Palette palette;
  return palette;
}

}  // namespace platform::gfx
