/*
 * Checks the device context's drawing, clipping, coordinate mapping and object selection on a
 * Canvas, mostly by comparing the set of changed pixels with an expected set. Device coordinates
 * are logical ones plus the viewport origin, and rectangles leave out their right and bottom
 * edges. Colours are given as 0x00BBGGRR and read back as 0x00RRGGBB. A pixel painted in the
 * background colour does not count as changed, so the tests draw in colours that differ from it.
 */
#include "platform/gfx/dc.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "canvas.h"

namespace platform::gfx {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Right and bottom are exclusive, as in Rect, and an empty range gives an empty set.
Pixels Block(int left, int top, int right, int bottom) {
  Pixels block;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) block.insert({x, y});
  }
  return block;
}

TEST(DcTest, FillSolidRectWritesPixelsOfTheBottomUpTile) {
  Canvas canvas(128, 128, 0);
  canvas.dc.FillSolidRect(Rect{3, 5, 9, 7}, 0x000000FF);
  const std::uint32_t* bits = canvas.bitmap->Bits();
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const bool inside = x >= 3 && x < 9 && y >= 5 && y < 7;
      // Reads the raw memory instead of At to pin down the row order: the bottom row comes first,
      // so y = 5 is stored in row 122. The red ColourRef 0x000000FF must be stored as 0x00FF0000.
      ASSERT_EQ(bits[(127 - y) * 128 + x], inside ? 0x00FF0000u : 0u) << x << "," << y;
    }
  }
}

// The calls build on each other's state, so their order matters. With origin (-100, -50), logical
// (100, 50) is device (0, 0).
TEST(DcTest, ClipsInLogicalCoordinatesUnderTheViewportOrigin) {
  Canvas canvas;
  EXPECT_EQ(canvas.dc.SetViewportOrg(-100, -50), (Point{0, 0}));
  EXPECT_EQ(canvas.dc.IntersectClipRect(100, 50, 110, 60), kSimpleRegion);
  // The fill covers device -5 to 20 in both directions, and the clip cuts it to 0 to 10.
  canvas.dc.FillRect(Rect{95, 45, 120, 70}, Brush(0));
  EXPECT_EQ(canvas.Changed(), Block(0, 0, 10, 10));
  Rect box;
  EXPECT_EQ(canvas.dc.GetClipBox(&box), kSimpleRegion);
  EXPECT_EQ(box, (Rect{100, 50, 110, 60}));
  // One shared pixel, (109, 59), is enough to be visible. A rectangle that starts at the exclusive
  // right edge, 110, is not.
  EXPECT_TRUE(canvas.dc.RectVisible(Rect{109, 59, 200, 200}));
  EXPECT_FALSE(canvas.dc.RectVisible(Rect{110, 50, 200, 200}));
  // Selecting no region lifts the clip back to the whole bitmap, which in logical terms is 100 to
  // 228 by 50 to 178.
  canvas.dc.SelectClipRgn(nullptr);
  canvas.dc.GetClipBox(&box);
  EXPECT_EQ(box, (Rect{100, 50, 228, 178}));
  // Logical (0, 0) lies at device (-100, -50), outside the bitmap, so nothing is left of the clip.
  EXPECT_EQ(canvas.dc.IntersectClipRect(0, 0, 1, 1), kNullRegion);
  // The return value is the origin before the move. The new one is (-95, -45), which the two
  // conversions below confirm.
  EXPECT_EQ(canvas.dc.OffsetViewportOrg(5, 5), (Point{-100, -50}));
  EXPECT_EQ(canvas.dc.DPtoLP(Point{0, 0}), (Point{95, 45}));
  EXPECT_EQ(canvas.dc.LPtoDP(Point{95, 45}), (Point{0, 0}));
}

TEST(DcTest, ClipRegionsStayInsideTheBitmap) {
  Canvas canvas(20, 20);
  // Both rectangles stick out of the 20 x 20 bitmap. What remains is 3 x 3 and 10 x 2 pixels, and
  // the huge fill must touch nothing else.
  const Region two = Region(Rect{-5, 0, 3, 3}).Union(Region(Rect{10, 10, 40, 12}));
  EXPECT_EQ(canvas.dc.SelectClipRgn(&two), kComplexRegion);
  canvas.dc.FillSolidRect(Rect{-1000, -1000, 1000, 1000}, 0);
  Pixels wanted = Block(0, 0, 3, 3);
  const Pixels second = Block(10, 10, 20, 12);
  wanted.insert(second.begin(), second.end());
  EXPECT_EQ(canvas.Changed(), wanted);
}

TEST(DcTest, DrawsNothingWithoutABitmapOrOutsideTheBounds) {
  // A side may be at most 65536 and the area at most 2^24 pixels: 4097 x 4097 is too large, while
  // 65536 x 1 is allowed. The lowest int32 is refused as a height, having no positive counterpart.
  EXPECT_EQ(Bitmap::Create(0, 10), nullptr);
  EXPECT_EQ(Bitmap::Create(65537, 1), nullptr);
  EXPECT_EQ(Bitmap::Create(4097, -4097), nullptr);
  EXPECT_EQ(Bitmap::Create(1, std::numeric_limits<std::int32_t>::min()), nullptr);
  ASSERT_NE(Bitmap::Create(65536, -1), nullptr);
  Dc dc;
  // The box starts with other values to show that GetClipBox overwrites it even when there is
  // nothing to clip.
  Rect box{1, 2, 3, 4};
  EXPECT_EQ(dc.GetClipBox(&box), kNullRegion);
  EXPECT_EQ(box, Rect{});
  dc.FillSolidRect(Rect{0, 0, 10, 10}, 0);
  dc.MoveTo(0, 0);
  dc.LineTo(10, 10);
  const Point triangle[] = {{0, 0}, {10, 0}, {5, 5}};
  dc.Polygon(triangle);
  dc.AntiAliasedPolyline(triangle, 3, 0, 255);
  // Text output reports success although no bitmap is there to draw on.
  EXPECT_TRUE(dc.TextOut(0, 0, "text"));
}

// The steps first .. last - 1 of the line from (130, -10) down to the left.
Pixels AntiDiagonal(int first, int last) {
  Pixels pixels;
  for (int k = first; k < last; ++k) pixels.insert({130 - k, -10 + k});
  return pixels;
}

TEST(DcTest, OnePixelLinesWalkExactly) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The end point is not drawn, so a line from 0 to 10 sets pixels 0 to 9 and a line of no length
  // sets none. In the {4, 2} case the exact y at x = 1 is 0.5 and at x = 3 is 1.5, and both round
  // up. The line from -kMax to kMax is longer than an int32 can hold. The anti-diagonal enters at
  // step 10, pixel (120, 0), and leaves after step 130, pixel (0, 120).
  const struct {
    Point from, to;
    Pixels pixels;
  } cases[] = {
      {{0, 0}, {10, 0}, Block(0, 0, 10, 1)},
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {{3, 5}, {3, 0}, Block(3, 1, 4, 6)},
      {{2, 1}, {2, 1}, {}},
      // Walked only where it crosses the bitmap: y stays 0 for the first 2^28 steps.
      {{0, 0}, {kMax, 5}, Block(0, 0, 128, 1)},
      {{-kMax, 3}, {kMax, 3}, Block(0, 3, 128, 4)},
      {{130, -10}, {-20, 140}, AntiDiagonal(10, 131)},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.dc.SelectObject(CreatePen(kPenSolid, 1, 0x00FF00));
    canvas.dc.MoveTo(c.from.x, c.from.y);
    canvas.dc.LineTo(c.to.x, c.to.y);
    EXPECT_EQ(canvas.Changed(), c.pixels) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    for (const auto& [x, y] : c.pixels) EXPECT_EQ(canvas.At(x, y), 0x0000FF00u);
  }
}

TEST(DcTest, PolygonFillsThenOutlines) {
  Canvas canvas;
  canvas.dc.SelectObject(CreatePen(kPenSolid, 1, Rgb(0, 255, 0)));
  canvas.dc.SelectObject(CreateSolidBrush(Rgb(0, 155, 0)));
  const Point triangle[] = {{118, 2}, {126, 2}, {122, 6}};
  canvas.dc.Polygon(triangle);
  // The top edge takes 9 pixels and the slanted edges 7 more, the last one closing the shape
  // without a repeated first point. The fill keeps 5 + 3 + 1 = 9, which makes 25. Pen and brush
  // differ in colour, so a fill that ran over the outline would show.
  Pixels outline = Block(118, 2, 127, 3);
  outline.insert({{125, 3}, {124, 4}, {123, 5}, {122, 6}, {121, 5}, {120, 4}, {119, 3}});
  Pixels inside = Block(120, 3, 125, 4);
  inside.insert({{121, 4}, {122, 4}, {123, 4}, {122, 5}});
  Pixels all = outline;
  all.insert(inside.begin(), inside.end());
  EXPECT_EQ(canvas.Changed(), all);
  EXPECT_EQ(all.size(), 25u);
  for (const auto& [x, y] : outline) EXPECT_EQ(canvas.At(x, y), 0x0000FF00u) << x << "," << y;
  for (const auto& [x, y] : inside) EXPECT_EQ(canvas.At(x, y), 0x00009B00u) << x << "," << y;
}

TEST(DcTest, RectangleOutlinesTheLastPixelsInside) {
  Canvas canvas;
  canvas.dc.SelectObject(CreatePen(kPenSolid, 1, 0));
  canvas.dc.SelectObject(CreateSolidBrush(0x0000FF));
  canvas.dc.SetViewportOrg(1, 1);
  canvas.dc.Rectangle(1, 1, 6, 5);
  // The origin moves logical 1..6 by 1..5 to device 2..7 by 2..6. The one-pixel outline lies
  // inside those bounds and leaves 3 x 2 pixels for the brush.
  EXPECT_EQ(canvas.Changed(), Block(2, 2, 7, 6));
  const Pixels inside = Block(3, 3, 6, 5);
  for (const auto& [x, y] : Block(2, 2, 7, 6)) EXPECT_EQ(canvas.At(x, y), inside.count({x, y}) != 0 ? 0xFF0000u : 0u);
}

// The pixel of each spot in a recognisable pattern.
std::uint32_t Pattern(int x, int y) { return static_cast<std::uint32_t>(x * 256 + y + 1); }

TEST(DcTest, BitBltHonoursBothOriginsAndTheDestinationClip) {
  Canvas source(64, -64);
  for (int y = 0; y < 64; ++y) {
    // Pattern values run from 1 to 16192, all different and none of them white, so every copied
    // pixel counts as changed and can be traced to its source.
    for (int x = 0; x < 64; ++x) source.bitmap->Row(y)[x] = Pattern(x, y);
  }
  const struct {
    Point sourceOrigin, destinationOrigin;
    Rect clip;  // logical, in the destination
    Rect copied;  // device rectangle in the destination
    Point shift;  // destination device + shift = source device
  } cases[] = {
      // Logical (10, 10) + (5, 6) in the destination; source logical (0, 0) + (3, 2).
      {{3, 2}, {5, 6}, {12, 13, 100, 100}, {17, 19, 35, 46}, {-12, -14}},
      {{8, 4}, {20, -7}, {0, 0, 14, 25}, {30, 3, 34, 18}, {-22, 1}},
      // The source side runs past its bitmap's edge.
      {{50, 50}, {0, 0}, {0, 0, 128, 128}, {10, 10, 24, 24}, {40, 40}},
  };
  for (const auto& c : cases) {
    Canvas destination;
    source.dc.SetViewportOrg(c.sourceOrigin.x, c.sourceOrigin.y);
    destination.dc.SetViewportOrg(c.destinationOrigin.x, c.destinationOrigin.y);
    // In the first case the block lands on device 15..35 by 16..46 and the clip on 17..105 by
    // 19..106, so 17..35 by 19..46 is copied. Its source starts at (3, 2), which gives the shift 3
    // - 15 = -12 and 2 - 16 = -14.
    destination.dc.IntersectClipRect(c.clip);
    destination.dc.BitBlt(10, 10, 20, 30, source.dc, 0, 0);
    EXPECT_EQ(destination.Changed(), Block(c.copied.left, c.copied.top, c.copied.right, c.copied.bottom));
    for (const auto& [x, y] : destination.Changed()) {
      EXPECT_EQ(destination.At(x, y), Pattern(x + c.shift.x, y + c.shift.y)) << x << "," << y;
    }
  }
}

TEST(DcTest, KeyedCopyKeepsTheDestinationUnderTheKeyColour) {
  Canvas icon(4, 1, 0x00FF00FF);
  icon.bitmap->Row(0)[1] = 0x123456;
  icon.bitmap->Row(0)[3] = 0x000000;
  Canvas destination(4, 1, 0xABCDEF);
  destination.dc.KeyedBlt(0, 0, 4, 1, icon.dc, 0, 0, Rgb(255, 0, 255));
  // Pixels 0 and 2 hold the key and leave the destination alone. Black in pixel 3 is copied, so
  // zero has no special meaning.
  const std::uint32_t wanted[] = {0xABCDEF, 0x123456, 0xABCDEF, 0x000000};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(destination.At(x, 0), wanted[x]) << x;
}

TEST(DcTest, SelectionsReturnThePreviousObject) {
  Canvas canvas;
  const auto red = CreateSolidBrush(0xFF);
  const auto first = canvas.dc.SelectObject(red);
  ASSERT_NE(first, nullptr);
  // Putting the first brush back returns the red one, the usual way to restore a DC after drawing.
  EXPECT_EQ(canvas.dc.SelectObject(first), red);
  const auto bitmap = Bitmap::Create(8, 8);
  EXPECT_EQ(canvas.dc.SelectObject(bitmap), canvas.bitmap);
  Rect box;
  canvas.dc.GetClipBox(&box);
  // Selecting another bitmap also resizes the clip box to that bitmap.
  EXPECT_EQ(box, (Rect{0, 0, 8, 8}));
  // Palettes change nothing; a DC may report another depth for the palette paths.
  Palette palette;
  EXPECT_TRUE(palette.CreateHalftonePalette());
  EXPECT_EQ(canvas.dc.SelectPalette(&palette, false), nullptr);
  EXPECT_EQ(canvas.dc.RealizePalette(), 0u);
  // The DC gives back the palette's own address, so the palette has to outlive its selection. It
  // is deselected here before it goes out of scope.
  EXPECT_EQ(canvas.dc.SelectPalette(nullptr, false), &palette);
  EXPECT_EQ(canvas.dc.GetDeviceCaps(kBitsPixel), 32);
  canvas.dc.SetReportedBitsPerPixel(8);
  EXPECT_EQ(canvas.dc.GetDeviceCaps(kBitsPixel), 8);
  EXPECT_FALSE(HalftonePalette().IsMade());
}

TEST(DcTest, SystemColoursAndTheirBrushes) {
  const struct {
    int index;
    ColourRef colour;
  } cases[] = {
      {kColourWindow, Rgb(255, 255, 255)},        {kColourWindowText, 0},
      {kColourButtonFace, Rgb(240, 240, 240)},    {kColourButtonShadow, Rgb(160, 160, 160)},
      {kColourButtonHighlight, Rgb(255, 255, 255)}, {kColourButtonText, 0},
      {kColourGreyText, Rgb(109, 109, 109)},      {kColourHighlight, Rgb(0, 120, 215)},
      {kColourHighlightText, Rgb(255, 255, 255)}, {kColourActiveCaption, Rgb(153, 180, 209)},
      {kColourInactiveCaption, Rgb(191, 205, 219)}, {kColourCaptionText, 0},
      {kColourInactiveCaptionText, Rgb(67, 78, 84)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
    ASSERT_NE(GetSysColorBrush(c.index), nullptr);
    EXPECT_EQ(GetSysColorBrush(c.index)->Colour(), c.colour);
    // Two calls must give the same brush object, not equal copies.
    EXPECT_EQ(GetSysColorBrush(c.index), GetSysColorBrush(c.index));
  }
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  // 120 is 0x78 and 215 is 0xD7. PixelOf puts red in the high byte and blue in the low one, the
  // reverse of a ColourRef.
  EXPECT_EQ(PixelOf(Rgb(0, 120, 215)), 0x000078D7u);
}

TEST(DcTest, WidePensStrokeRoundCaps) {
  Canvas canvas(32, -16);
  canvas.dc.SelectObject(CreatePen(kPenSolid, 5, 0));
  canvas.dc.MoveTo(6, 8);
  canvas.dc.LineTo(26, 8);
  // Five rows along the line; the caps reach two pixels past both ends, rounded.
  for (int x = 6; x <= 26; ++x) {
    for (int y = 6; y <= 10; ++y) EXPECT_EQ(canvas.At(x, y), 0u) << x << "," << y;
  }
  // The caps are round with a radius of 2.5 about the end points. From (6, 8), pixel (4, 8) is 2
  // away and painted, (4, 6) is about 2.8 away and (3, 8) is 3 away, so both stay white.
  EXPECT_EQ(canvas.At(4, 8), 0u);
  EXPECT_EQ(canvas.At(4, 6), Canvas::kWhite);
  EXPECT_EQ(canvas.At(16, 5), Canvas::kWhite);
  EXPECT_EQ(canvas.At(16, 11), Canvas::kWhite);
  EXPECT_EQ(canvas.At(3, 8), Canvas::kWhite);
}

}  // namespace
}  // namespace platform::gfx
