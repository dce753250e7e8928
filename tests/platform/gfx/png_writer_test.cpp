/*
 * Encodes small bitmaps and reads them back with the skin reader, expecting each pixel unchanged.
 * One encoder is checked for plain colours, the other also for the transparency in the top byte.
 * Both run with positive and negative heights and fill through Row, so either storage order must
 * give the same picture.
 */
#include "platform/gfx/png_writer.h"

#include <gtest/gtest.h>

#include "platform/os/temp_folder.h"
#include "skins/png_reader.h"

namespace platform::gfx {
namespace {

TEST(PngWriterTest, SnapshotsReadBackExactlyTopRowFirst) {
  for (int height : {5, -5}) {
    const auto bitmap = Bitmap::Create(7, height);
    // No channel carries into the next: the largest parts are 6 * 0x25 = 0xDE, 4 * 0x31 = 0xC4 and
    // 6 * 4 = 24.
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) bitmap->Row(y)[x] = static_cast<std::uint32_t>(x * 0x250000 + y * 0x3100 + x * y);
    }
    const auto image = ReadPngMemory(EncodePng(*bitmap), false);
    ASSERT_TRUE(image.has_value()) << height;
    EXPECT_EQ(image->width, 7);
    EXPECT_EQ(image->height, 5);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) EXPECT_EQ(image->colour[y * 7 + x], bitmap->Pixel(x, y)) << x << "," << y;
    }
  }
  const auto bitmap = Bitmap::Create(2, 2);
  const TempFolder folder;
  EXPECT_TRUE(WritePngFile(*bitmap, folder.Path() + "/black.png"));
  EXPECT_TRUE(ReadPngFile(folder.Path() + "/black.png", false).has_value());
  EXPECT_FALSE(WritePngFile(*bitmap, folder.Path() + "/no/such/folder.png"));
}

TEST(PngWriterTest, SkinImagesReadBackWithTheirTransparency) {
  // T = 255 - alpha: opaque, clear, and between, whatever the colour bits.
  const std::uint32_t words[] = {0x00000000, 0x00FFFFFF, 0xFF000000, 0xFF123456,
                                 0x7F0000FF, 0x01ABCDEF, 0xFE102030, 0x80808080};
  for (int height : {2, -2}) {
    const auto bitmap = Bitmap::Create(4, height);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) bitmap->Row(y)[x] = words[y * 4 + x];
    }
    const std::vector<std::uint8_t> bytes = EncodePngRgba(*bitmap);
    const auto image = ReadPngMemory(bytes, false);
    ASSERT_TRUE(image.has_value()) << height;
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 2);
    // 0x7F0000FF is stored with alpha 255 - 127 = 128 and must return as 0x7F0000FF. 0xFF123456 is
    // fully clear, yet its colour has to survive.
    EXPECT_EQ(image->colour, std::vector<std::uint32_t>(std::begin(words), std::end(words))) << height;
    EXPECT_EQ(EncodePngRgba(*bitmap), bytes) << "the same bytes every time";
  }
}

}  // namespace
}  // namespace platform::gfx
