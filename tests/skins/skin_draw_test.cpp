// The gamma table and the three blends into a 128 x 128 bottom-up tile, clipped to the DC's clip
// box, the tile and the image.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "skins/gamma.h"
#include "skins/skin_bitmap.h"

namespace {

using platform::gfx::Bitmap;
using platform::gfx::Dc;

class SkinDrawTest : public ::testing::Test {
 protected:
  SkinDrawTest() {
    BuildGammaTable();
    dc.SelectObject(tile);
  }
  void Fill(std::uint32_t pixel) {
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) tile->Row(y)[x] = pixel;
    }
  }
  // One pixel drawn over one tile pixel.
  std::uint32_t Over(std::uint32_t source, std::uint32_t under, bool gamma = false) {
    tile->Row(0)[0] = under;
    CSkinBitmap image;
    image.SetColourPixels(1, 1, {source});
    if (gamma) {
      image.DrawGammaCorrect(dc, 0, 0, 1, 1, 0, 0);
    } else {
      image.Draw(dc, 0, 0, 1, 1, 0, 0);
    }
    return tile->Row(0)[0];
  }

  std::shared_ptr<Bitmap> tile = Bitmap::Create(128, 128);
  Dc dc;
};

TEST_F(SkinDrawTest, GammaTableAndItsInverse) {
  EXPECT_EQ(GammaLevel(0), 0);
  EXPECT_EQ(GammaLevel(255), kLinearScale);
  EXPECT_EQ(GammaLevel(64), 783);
  EXPECT_EQ(GammaMidpoint(64), 769);
  EXPECT_EQ(LinearToGamma(769), 63);  // on a midpoint: the lower value
  EXPECT_EQ(LinearToGamma(770), 64);
  // G[0] = G[1] = G[2] = 0, so 1 and 2 come back as 0.
  EXPECT_EQ(LinearToGamma(GammaLevel(0)), 0);
  for (int i = 3; i < 256; ++i) EXPECT_EQ(LinearToGamma(GammaLevel(static_cast<std::uint8_t>(i))), i) << i;
}

TEST_F(SkinDrawTest, PlainAndGammaBlendsOfOnePixel) {
  struct Case {
    std::uint32_t source, under, plain;
  };
  for (const Case& c : {
           Case{0x40204080, 0x00FFFFFF, 0x00576F9F},
           Case{0x40C9C9C9, 0x00000000, 0x00969696},  // the shift floors: a division would give 0x97
           Case{0x00123456, 0x00FFFFFF, 0x00123456},  // T 0 copies
           Case{0xFF123456, 0x00ABCDEF, 0x00ABCDEF},  // T 255 keeps
       }) {
    EXPECT_EQ(Over(c.source, c.under), c.plain) << std::hex << c.source;
  }
  EXPECT_EQ(Over(0x00123456, 0x00FFFFFF, true), 0x00123456u);
  EXPECT_EQ(Over(0xFF123456, 0x00ABCDEF, true), 0x00ABCDEFu);
  const std::uint32_t half = LinearToGamma(GammaLevel(200) + (0 - GammaLevel(200)) * 8224 / kLinearScale);
  EXPECT_EQ(Over(0x80C8C8C8, 0, true), half << 16 | half << 8 | half);
  EXPECT_EQ(Over(0x80C8C8C8, 0), 0x00646464u);
}

TEST_F(SkinDrawTest, TintedMaskBytes) {
  CSkinBitmap mask("m", CSkinBitmap::kMaskMode);
  mask.SetMaskBytes(3, 1, {64, 255, 0});
  Fill(0);
  tile->Row(0)[2] = 0x00345678;
  mask.DrawTinted(dc, 0, 0, 3, 1, 0, 0, 0x000000FF);
  EXPECT_EQ(tile->Row(0)[0], 0x00880000u);
  EXPECT_EQ(tile->Row(0)[1], 0x00FF0000u);
  EXPECT_EQ(tile->Row(0)[2], 0x00345678u);
  // A colour image does not tint, a mask is not drawn plain.
  CSkinBitmap colour;
  colour.SetColourPixels(1, 1, {0});
  colour.DrawTinted(dc, 5, 5, 1, 1, 0, 0, 0xFF);
  mask.Draw(dc, 5, 5, 1, 1, 0, 0);
  EXPECT_EQ(tile->Row(5)[5], 0u);
}

TEST_F(SkinDrawTest, ClippingKeepsTheDrawInsideTheClipTheTileAndTheImage) {
  // Column c of the image holds c + 1, row r adds r << 8.
  std::vector<std::uint32_t> pixels;
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 10; ++c) pixels.push_back(static_cast<std::uint32_t>(r << 8 | (c + 1)));
  }
  CSkinBitmap image;
  image.SetColourPixels(10, 10, pixels);
  struct Case {
    std::int32_t x, y, width, height, sourceX, sourceY;
    std::optional<SkinDrawArea> area;
  };
  for (const Case& c : {
           Case{-3, 2, 10, 10, 0, 0, SkinDrawArea{0, 2, 7, 10, 3, 0}},
           Case{0, 0, 10, 20, 0, 5, SkinDrawArea{0, 0, 10, 5, 0, 5}},    // past the image's bottom
           Case{4, 4, 10, 10, -2, 0, SkinDrawArea{6, 4, 8, 10, 0, 0}},   // a source left of the image
           Case{120, 125, 10, 10, 0, 0, SkinDrawArea{120, 125, 8, 3, 0, 0}},
           Case{200, 0, -5, 10, 0, 0, std::nullopt},
           Case{0, 0, 10, 10, 10, 0, std::nullopt},
           Case{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN, std::nullopt},
       }) {
    EXPECT_EQ(image.ClipToDC(dc, c.x, c.y, c.width, c.height, c.sourceX, c.sourceY), c.area) << c.x << "," << c.y;
  }
  // The clip box and the viewport origin: a tile at (100, 40) of the window.
  Fill(0xEEEEEE);
  dc.SetViewportOrg(-100, -40);
  dc.IntersectClipRect(103, 40, 200, 200);
  image.Draw(dc, 100, 42, 10, 10, 0, 0);
  EXPECT_EQ(tile->Row(2)[2], 0xEEEEEEu);
  EXPECT_EQ(tile->Row(2)[3], 4u);
  EXPECT_EQ(tile->Row(11)[9], 0x90Au);
  EXPECT_EQ(tile->Row(12)[9], 0xEEEEEEu);
}

TEST_F(SkinDrawTest, TheBitmapFormBlacksOutEveryPixelThatIsNotOpaque) {
  CSkinBitmap image;
  EXPECT_EQ(image.GetGdiBitmap(), nullptr);
  image.SetColourPixels(2, 1, {0x00123456, 0x01ABCDEF});
  const std::shared_ptr<Bitmap> made = image.GetGdiBitmap();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Pixel(0, 0), 0x123456u);
  EXPECT_EQ(made->Pixel(1, 0), 0u);
  EXPECT_EQ(image.GetGdiBitmap(), made);
}

}  // namespace
