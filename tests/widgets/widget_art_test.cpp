// The pictures drawn in code: the browse button's face and the caption icons, pixel by pixel
// where their shapes are defined, made once.

#include "widgets/widget_art.h"

#include <gtest/gtest.h>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/colour.h"
#include "skins/skin_bitmap.h"

namespace widgets_test {
namespace {

// The top byte tells a pixel left clear from a drawn one: the drawn colours in the table have zero
// there, so even black would differ.
constexpr std::uint32_t kClear = 0xFF000000;

TEST(WidgetArtTest, TheBrowseButtonIsARaisedFaceWithThreeDots) {
  const auto face = widget_art::GetBitmap(widget_art::kBrowseButtonImage);
  ASSERT_NE(face, nullptr);
  // Compares pointers, not pictures: a second request must hand back the same bitmap.
  EXPECT_EQ(face, widget_art::GetBitmap("IDB_BROWSE_BTNU")) << "made once";
  ASSERT_EQ(face->Width(), 20);
  ASSERT_EQ(face->Height(), 20);
  const auto system = [](int colour) { return platform::gfx::PixelOf(platform::gfx::GetSysColor(colour)); };
  // The first dot is pinned from both sides: (5, 9) and (6, 10) are dark, while (7, 9) and (5,
  // 11), just past it, are face again. So it is two pixels wide and two high.
  const struct {
    int x, y;
    std::uint32_t pixel;
  } cases[] = {
      {0, 0, system(platform::gfx::kColourButtonHighlight)}, {19, 19, system(platform::gfx::kColourButtonShadow)},
      {3, 3, system(platform::gfx::kColourButtonFace)},      {5, 9, 0},
      {6, 10, 0},                                            {9, 9, 0},
      {14, 10, 0},                                           {7, 9, system(platform::gfx::kColourButtonFace)},
      {5, 11, system(platform::gfx::kColourButtonFace)},
  };
  // The top byte is masked off here, unlike in the icon test, where it carries meaning.
  for (const auto& c : cases) EXPECT_EQ(face->Pixel(c.x, c.y) & 0xFFFFFFu, c.pixel) << c.x << "," << c.y;
  EXPECT_EQ(widget_art::GetBitmap("182"), nullptr);
}

TEST(WidgetArtTest, TheCaptionIcons) {
  // Icon 139 is red with a white bar: row 7 is red at 2 and 13 and white at 7. Its corner pixels
  // stay clear, which gives the round outline.
  const struct {
    int id;
    int x, y;
    std::uint32_t pixel;
  } cases[] = {
      {139, 7, 1, 0xFF0000},  {139, 7, 7, 0xFFFFFF},  {139, 3, 8, 0xFFFFFF},  {139, 2, 7, 0xFF0000},
      {139, 13, 7, 0xFF0000}, {139, 7, 14, 0xFF0000}, {139, 0, 0, kClear},    {139, 2, 2, kClear},
      {133, 2, 3, 0x404040},  {133, 13, 12, 0x404040}, {133, 7, 3, 0x404040}, {133, 4, 1, 0x404040},
      {133, 5, 2, 0x404040},  {133, 7, 7, kClear},    {133, 6, 1, kClear},    {133, 14, 12, kClear},
  };
  for (const auto& c : cases) {
    const CSkinBitmap* icon = widget_art::GetIcon(c.id);
    ASSERT_NE(icon, nullptr) << c.id;
    EXPECT_EQ(icon->GetWidth(), 16);
    EXPECT_EQ(icon->GetHeight(), 16);
    EXPECT_EQ(icon->GetPixel(c.x, c.y), c.pixel) << c.id << " at " << c.x << "," << c.y;
  }
  EXPECT_EQ(widget_art::GetIcon(139), widget_art::GetIcon(widget_art::kDisabledIcon)) << "made once";
  // An id without a picture gives null, so callers have to check.
  EXPECT_EQ(widget_art::GetIcon(141), nullptr);
  EXPECT_EQ(widget_art::GetIcon(0), nullptr);
}

}  // namespace
}  // namespace widgets_test
