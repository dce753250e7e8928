/*
 * Checks anti-aliased polylines by reading pixels back from a 128 x 128 white Canvas. The tests
 * draw through Draw and compare the result with mixes worked out by OverWhite, with summed
 * coverage, or with a second canvas drawn under another origin or clip. Points name pixel centres,
 * so a line's end pixels are half covered. Colours go in as 0x00BBGGRR and pixels come back as
 * 0x00RRGGBB, so the default 0x000000FF is red and shows in green and blue.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "canvas.h"

namespace platform::gfx {
namespace {

// The mix of a colour channel of 0 over white, as the layer mixes: 255 - a rounded.
std::uint32_t OverWhite(unsigned a) { return (255 * (255 - a) + 127) / 255; }

void Draw(Canvas& canvas, std::vector<Point> points, float width, std::uint8_t alpha, ColourRef colour = 0x000000FF) {
  canvas.dc.AntiAliasedPolyline(points, width, colour, alpha);
}

TEST(AntiAliasedLineTest, OnePixelLineCoversExactlyOneRow) {
  Canvas canvas;
  Draw(canvas, {{10, 10}, {50, 10}}, 1, 143);
  // Red over white keeps the red channel at 255 and lowers the other two to 255 - 143 = 112 =
  // 0x70.
  for (int x = 11; x <= 49; ++x) EXPECT_EQ(canvas.At(x, 10), 0x00FF7070u) << x;
  for (int x : {10, 50}) {
    // Half covered: coverage 128 +- 1 mixed with alpha 143.
    const std::uint32_t green = canvas.At(x, 10) >> 8 & 0xFF;
    // More coverage gives a darker green, so 129 sets the lower bound and 127 the upper. Mixed
    // with alpha 143 they become 72 and 71, which allows green 183 to 184.
    EXPECT_GE(green, OverWhite((129 * 143 + 127) / 255)) << x;
    EXPECT_LE(green, OverWhite((127 * 143 + 127) / 255)) << x;
    EXPECT_EQ(canvas.At(x, 10) >> 16, 0xFFu);
  }
  for (const auto& [x, y] : canvas.Changed()) EXPECT_TRUE(y == 10 && x >= 10 && x <= 50) << x << "," << y;
}

TEST(AntiAliasedLineTest, TwoPixelLineHalfCoversItsNeighbourRows) {
  Canvas canvas;
  Draw(canvas, {{10, 10}, {50, 10}}, 2, 255);
  for (int x = 11; x <= 49; ++x) {
    EXPECT_EQ(canvas.At(x, 10), 0x00FF0000u) << x;
    // A width of 2 centred on row 10 reaches from the middle of row 9 to the middle of row 11, so
    // green there is 126 to 128.
    for (int y : {9, 11}) {
      const std::uint32_t green = canvas.At(x, y) >> 8 & 0xFF;
      EXPECT_GE(green, OverWhite(129)) << x << "," << y;
      EXPECT_LE(green, OverWhite(127)) << x << "," << y;
    }
  }
  for (const auto& [x, y] : canvas.Changed()) EXPECT_TRUE(y >= 9 && y <= 11) << x << "," << y;
}

TEST(AntiAliasedLineTest, DiagonalCoverageSumsToItsLength) {
  Canvas canvas;
  Draw(canvas, {{10, 10}, {60, 60}}, 1, 255, 0);
  // Black at full alpha makes 255 minus a channel the coverage itself. A 45-degree line of width 1
  // is sqrt(2) pixels tall in a column, about 361 in all. The columns near both ends are left out,
  // as the line stops there.
  for (int x = 15; x <= 55; ++x) {
    int sum = 0;
    for (int y = 0; y < 128; ++y) sum += 255 - static_cast<int>(canvas.At(x, y) & 0xFF);
    EXPECT_NEAR(sum, 255 * std::sqrt(2.0), 255 * std::sqrt(2.0) * 0.03) << x;
  }
}

TEST(AntiAliasedLineTest, FollowsTheOriginAndTheClip) {
  const std::vector<Point> line{{20, 20}, {60, 40}, {100, 30}};
  Canvas plain;
  Draw(plain, line, 3, 200);
  ASSERT_FALSE(plain.Changed().empty());

  Canvas moved;
  moved.dc.SetViewportOrg(-5, -5);
  Draw(moved, line, 3, 200);
  // Pixel (x, y) here shows logical (x + 5, y + 5), so only 128 - 5 = 123 columns and rows have a
  // counterpart in the plain canvas.
  for (int y = 0; y < 123; ++y) {
    for (int x = 0; x < 123; ++x) ASSERT_EQ(moved.At(x, y), plain.At(x + 5, y + 5)) << x << "," << y;
  }

  Canvas clipped;
  clipped.dc.IntersectClipRect(0, 0, 60, 128);
  Draw(clipped, line, 3, 200);
  for (int y = 0; y < 128; ++y) {
    // Clipping may cut pixels away but must not change the coverage of those that stay, even in
    // column 59 beside the edge.
    for (int x = 0; x < 128; ++x) ASSERT_EQ(clipped.At(x, y), x < 60 ? plain.At(x, y) : Canvas::kWhite) << x << "," << y;
  }
}

TEST(AntiAliasedLineTest, DegenerateAndFarAwayInputDrawsNothingOrOnlyTheVisiblePart) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // The distance from kMin to kMax does not fit in 32 bits, so these rows also exercise the
  // arithmetic on far-away points. Repeated points add no length: alone they draw nothing, and
  // around a real segment they do no harm.
  const struct {
    std::vector<Point> points;
    float width;
    bool draws;
  } cases[] = {
      {{}, 1, false},
      {{{5, 5}}, 1, false},
      {{{5, 5}, {5, 5}}, 4, false},
      {{{5, 5}, {5, 5}, {5, 5}}, 4, false},
      {{{5, 5}, {30, 5}}, 0, false},
      {{{5, 5}, {30, 5}}, std::nanf(""), false},
      {{{5, 5}, {30, 5}}, -2, false},
      {{{kMin, kMin}, {kMax, kMax}}, 2, true},
      {{{kMin, 64}, {kMax, 64}}, std::numeric_limits<float>::infinity(), true},
      {{{kMax, kMin}, {kMax, kMax}}, 2, false},
      {{{3, 3}, {3, 3}, {40, 3}, {40, 3}}, 1, true},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    Draw(canvas, c.points, c.width, 255);
    EXPECT_EQ(!canvas.Changed().empty(), c.draws) << c.points.size() << " points, width " << c.width;
  }
}

}  // namespace
}  // namespace platform::gfx
