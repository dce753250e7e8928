// Whole scenes against their golden images: what a person checks by eye once, kept exact.
#include <gtest/gtest.h>

#include "canvas.h"
#include "support/golden.h"

namespace platform::gfx {
namespace {

LogFont Face(const char* name, std::int32_t height, std::int32_t weight = 400, bool italic = false, bool underline = false) {
  LogFont log;
  log.faceName = name;
  log.height = height;
  log.weight = weight;
  log.italic = italic;
  log.underline = underline;
  return log;
}

TEST(GoldenTest, TextSamples) {
  Canvas canvas(160, 112);
  canvas.dc.SetBkMode(kTransparent);
  // Negative heights ask for a character height and positive ones for the height of the whole
  // cell, so the last sample is sized by a different rule from the others.
  const struct {
    LogFont log;
    const char* text;
  } lines[] = {
      {Face("Arial", -12), "Orvanta 0123456789"},
      {Face("Arial", -12, 700), "Orvanta bold"},
      {Face("System", -12, 400, true), "System slanted"},
      {Face("Times New Roman", -14, 400, false, true), "Times underlined"},
      {Face("Courier New", -12), "Courier \x80\x81\xE9\xFC"},
      {Face("Zapf-Chancery", 16), "Cell of 16"},
  };
  int y = 2;
  for (const auto& line : lines) {
    canvas.dc.SelectObject(CreateFontIndirect(line.log));
    canvas.dc.TextOut(2, y, line.text);
    // The extent is that of the font just selected, so each line is spaced by its own height plus
    // 2 pixels, and a change in one font's metrics also moves the lines below it.
    y += canvas.dc.GetTextExtentPoint32(line.text).cy + 2;
  }
  canvas.dc.SetBkMode(kOpaque);
  canvas.dc.SetBkColor(Rgb(0, 120, 215));
  canvas.dc.SetTextColor(Rgb(255, 255, 255));
  canvas.dc.SelectObject(CreateFontIndirect(Face("Arial", -11)));
  // With centred alignment x = 130 is the middle of the label, not its left edge.
  canvas.dc.SetTextAlign(kAlignCentre);
  canvas.dc.TextOut(130, 94, "Label");
  EXPECT_TRUE(gfx_test::MatchesGolden(*canvas.bitmap, "text_samples"));
}

TEST(GoldenTest, Shapes) {
  Canvas canvas(128, 128);
  canvas.dc.SelectObject(CreatePen(kPenSolid, 1, Rgb(0, 0, 0)));
  canvas.dc.SelectObject(CreateSolidBrush(Rgb(0, 155, 0)));
  // The outline crosses itself, so the image also records whether the middle of the star is
  // filled.
  const Point star[] = {{20, 4}, {28, 30}, {4, 12}, {36, 12}, {12, 30}};
  canvas.dc.Polygon(star);
  canvas.dc.SelectObject(CreateSolidBrush(Rgb(240, 240, 240)));
  // The black one-pixel pen is still selected here; only the brush has changed since the star.
  canvas.dc.Rectangle(44, 4, 84, 30);
  canvas.dc.SelectObject(CreatePen(kPenSolid, 4, Rgb(200, 0, 0)));
  const Point zigzag[] = {{90, 6}, {100, 28}, {110, 6}, {122, 28}};
  canvas.dc.Polyline(zigzag);
  const Point wave[] = {{6, 50}, {30, 40}, {54, 70}, {78, 44}, {102, 64}, {122, 50}};
  canvas.dc.AntiAliasedPolyline(wave, 2.5f, Rgb(0, 0, 255), 255);
  const Point pointer[] = {{10, 90}, {60, 120}, {110, 84}};
  // At opacity 143 of 255, about 56 percent, pixels painted twice where the two segments meet
  // would show up darker.
  canvas.dc.AntiAliasedPolyline(pointer, 7, Rgb(255, 0, 0), 143);
  // The span takes only the first two points, and this thin line has to come after the translucent
  // one to lie on top of it.
  canvas.dc.AntiAliasedPolyline(std::span(pointer, 2), 1, Rgb(0, 0, 0), 255);
  EXPECT_TRUE(gfx_test::MatchesGolden(*canvas.bitmap, "shapes"));
}

}  // namespace
}  // namespace platform::gfx
