// Font categories, skin images and framed images read from hand-made archive bytes at their
// version gates; every prefix of each fixture fails cleanly.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "skins/anim_bitmap.h"
#include "skins/png_fixture.h"
#include "skins/skin_fixtures.h"
#include "skins/skin_font_info.h"

namespace skins_test {
namespace {

using platform::archive::Archive;
using platform::archive::ArchiveException;

// Builds small archives field by field with Bytes, reads each back through ReadWhole at a chosen
// document version, and checks the object's getters. Fixtures sit on either side of a version
// gate, such as 95162 and 95163, so a field read too early or too late shifts all that follows it.
// A CAnimBitmap's image fields come before its frame fields, so the bitmap cases cover the first
// half of that layout too. AsChars only views the PNG vector, which must therefore outlive the
// Chars call that takes the view.
std::string_view AsChars(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(SkinFontInfoFixtureTest, BackgroundAndFlagsAreStoredAfter95129) {
  // These four fields are stored at both versions. The Bytes calls append in place, so the newer
  // fields below go onto a copy and this one stays as the complete older record.
  const Bytes common = Bytes().NewClass(1, "SkinFontInfo").ShortText("heading 1").ShortText("Arial").I32(14).I32(0x0000FF);
  const auto current = ReadWhole<SkinFontInfo>(95130, Bytes(common).I32(0x00FF00).I32(skin_font_flags::kBold | skin_font_flags::kCentred));
  EXPECT_EQ(current->GetName(), "heading 1");
  EXPECT_EQ(current->GetFace(), "Arial");
  EXPECT_EQ(current->GetSize(), 14);
  EXPECT_EQ(current->GetColour(), 0x0000FF);
  EXPECT_EQ(current->GetBackgroundColour(), 0x00FF00);
  // Bold is 0x080 and centred 0x008, which together make 0x088.
  EXPECT_EQ(current->GetFlags(), 0x088);

  // At 95129 the record ends after the colour. Reading on for a background or flags would run past
  // the end, so both keep their unset values.
  const auto old = ReadWhole<SkinFontInfo>(95129, common);
  EXPECT_EQ(old->GetColour(), 0x0000FF);
  EXPECT_FALSE(old->HasBackground());
  EXPECT_EQ(old->GetFlags(), 0);
}

TEST(SkinBitmapFixtureTest, CurrentImageDecodesItsPngInItsMode) {
  // One row of two 8-bit grey samples, 10 and 20; in mask mode they come back unchanged as mask
  // values.
  const std::vector<std::uint8_t> grey = EncodePng({2, 1, 0, 8, {10, 20}});
  Bytes mask = Bytes().NewClass(1, "CSkinBitmap");
  // AppendBitmapFields writes into the object it is given, so mask has to be a named, non-const
  // Bytes.
  const auto image = ReadWhole<CSkinBitmap>(95163, AppendBitmapFields(mask, "knob", CSkinBitmap::kMaskMode, grey));
  EXPECT_EQ(image->GetName(), "knob");
  EXPECT_TRUE(image->IsMask());
  EXPECT_EQ(image->GetWidth(), 2);
  EXPECT_EQ(image->GetHeight(), 1);
  EXPECT_EQ(image->GetMaskValue(1, 0), 20);
  EXPECT_EQ(image->GetPixel(1, 0), 0u) << "a mask has no colour words";

  const std::vector<std::uint8_t> png = TwoPixelPng();
  // The stored fields are height 5, width 6, name, mode 0, the PNG's byte count and the PNG
  // itself. The stored size differs from the PNG's 2 x 1 on purpose, to show which of them wins.
  const auto colour = ReadWhole<CSkinBitmap>(
      95163, Bytes().NewClass(1, "CSkinBitmap").I32(5).I32(6).ShortText("bg").I32(0).I32(static_cast<std::int32_t>(png.size())).Chars(AsChars(png)));
  EXPECT_EQ(colour->GetWidth(), 2) << "the PNG's size replaces the stored one";
  EXPECT_EQ(colour->GetHeight(), 1);
  EXPECT_EQ(colour->GetPixel(0, 0), kTwoPixelWords[0]);
  EXPECT_EQ(colour->GetPixel(1, 0), kTwoPixelWords[1]);
  EXPECT_EQ(colour->GetPixel(2, 0), 0u) << "outside the image";
}

TEST(SkinBitmapFixtureTest, ImagesBefore95163StoreNoMode) {
  const std::vector<std::uint8_t> png = TwoPixelPng();
  // Here the PNG's byte count follows the name directly. A reader that expected a mode would take
  // that count for it and the first PNG bytes for the size.
  const auto image = ReadWhole<CSkinBitmap>(
      95162, Bytes().NewClass(1, "CSkinBitmap").I32(1).I32(2).ShortText("old").I32(static_cast<std::int32_t>(png.size())).Chars(AsChars(png)));
  EXPECT_FALSE(image->IsMask());
  EXPECT_EQ(image->GetPixel(1, 0), kTwoPixelWords[1]);
}

TEST(SkinBitmapFixtureTest, ImagesBefore94961KeepTheirStoredWords) {
  // Height 1 comes before width 2, as in the newer layouts.
  const Bytes head = Bytes().NewClass(1, "CSkinBitmap").I32(1).I32(2).ShortText("older");
  // Before the PNG layout the pixels are a word count, one more number that nothing here checks,
  // and then that many 32-bit words, taken over unchanged.
  const auto image = ReadWhole<CSkinBitmap>(94960, Bytes(head).I32(2).I32(77).U32(0x11223344).U32(0x55667788));
  EXPECT_EQ(image->GetPixel(0, 0), 0x11223344u);
  EXPECT_EQ(image->GetPixel(1, 0), 0x55667788u);

  const auto mismatched = ReadWhole<CSkinBitmap>(94960, Bytes(head).I32(3).I32(0).U32(1).U32(2).U32(3));
  EXPECT_FALSE(mismatched->HasPixels()) << "three words cannot fill a 2 x 1 image";
  // A count of zero or less is read as an image without pixels, not as damage; compare the
  // negative PNG size further down, which throws.
  for (const std::int32_t count : {0, -5}) {
    EXPECT_FALSE(ReadWhole<CSkinBitmap>(94960, Bytes(head).I32(count).I32(0))->HasPixels()) << count;
  }
}

TEST(SkinBitmapFixtureTest, PngBytesThatDoNotDecodeLeaveNoPixels) {
  // The four bytes only begin the PNG signature. The stored length matches them, so the archive
  // itself is sound and just the decoding fails, which must not throw.
  const auto image = ReadWhole<CSkinBitmap>(
      95163, Bytes().NewClass(1, "CSkinBitmap").I32(7).I32(9).ShortText("bad").I32(0).I32(4).Chars("\x89PNG"));
  EXPECT_FALSE(image->HasPixels());
  EXPECT_EQ(image->GetWidth(), 9) << "the stored size stays";
  EXPECT_EQ(image->GetHeight(), 7);
  EXPECT_EQ(image->GetPixel(0, 0), 0u);

  // A negative stored size is no size, so that nothing counts pixels back from it.
  const auto negative = ReadWhole<CSkinBitmap>(
      95163, Bytes().NewClass(1, "CSkinBitmap").I32(-7).I32(INT32_MIN).ShortText("bad").I32(0).I32(4).Chars("\x89PNG"));
  EXPECT_EQ(negative->GetWidth(), 0);
  EXPECT_EQ(negative->GetHeight(), 0);
}

TEST(SkinBitmapFixtureTest, NegativePngSizeIsDamage) {
  // ReadWhole takes the version as an argument; an archive opened by hand needs it set by a scope
  // that lives until the read is done.
  const DocumentVersionScope scope(95163);
  const Bytes bytes = Bytes().NewClass(1, "CSkinBitmap").I32(1).I32(1).ShortText("x").I32(0).I32(-1);
  Archive ar = Archive::Loading(bytes.Data());
  EXPECT_THROW(ar.ReadOwned<CSkinBitmap>(), ArchiveException);
}

TEST(AnimBitmapFixtureTest, FrameFieldsFollowTheImage) {
  Bytes bytes = Bytes().NewClass(1, "CAnimBitmap");
  AppendBitmapFields(bytes, "slider", 0, TwoPixelPng());
  // The frame fields must be appended after the image fields, since the archive has no names to
  // tell them apart.
  const auto image = ReadWhole<CAnimBitmap>(95163, AppendFrameFields(bytes));
  EXPECT_EQ(image->GetPixel(1, 0), kTwoPixelWords[1]);
  EXPECT_EQ(image->GetSegmentCount(), 8);
  EXPECT_EQ(image->GetOrientation(), 3);
  EXPECT_EQ(image->GetHandleRange(), (Point{5, 40})) << "stored second value first";
  EXPECT_EQ(image->GetHandleRect(), (Rect{1, 2, 11, 12}));
  EXPECT_EQ(image->GetFrameSize(), (Point{2, 1}));
  EXPECT_EQ(image->GetLastFrameIndex(), 0);
  EXPECT_EQ(image->GetKind(), anim_bitmap_kind::kButton);
  // Padding's members run left, right, top, bottom.
  EXPECT_EQ(image->GetPadding(), (CAnimBitmap::Padding{1, 2, 3, 4}));
  // Left 1 + right 2 widen the frame by 3, and top 3 + bottom 4 heighten it by 7. The origin below
  // is the left and top padding, (1, 3).
  EXPECT_EQ(image->GetPaddedFrameSize(), (Point{2 + 3, 1 + 7}));
  EXPECT_EQ(image->GetPaddingOrigin(), (Point{1, 3}));
}

TEST(AnimBitmapFixtureTest, NoPaddingBefore95061) {
  const std::vector<std::uint8_t> png = TwoPixelPng();
  Bytes bytes = Bytes().NewClass(1, "CAnimBitmap").I32(0).I32(0).ShortText("knob").I32(static_cast<std::int32_t>(png.size())).Chars(AsChars(png));
  // The last four numbers are the frame size 2 x 1, the last frame index 9 and one more; no
  // padding values follow them at this version.
  bytes.I32(5).I32(-1).I32(50).I32(0).I32(0).I32(0).I32(10).I32(10).I32(2).I32(1).I32(9).I32(1);
  const auto image = ReadWhole<CAnimBitmap>(95060, bytes);
  EXPECT_EQ(image->GetFrameSize(), (Point{2, 1}));
  EXPECT_EQ(image->GetLastFrameIndex(), 9) << "as stored; drawing keeps frames inside the image";
  EXPECT_EQ(image->GetPadding(), CAnimBitmap::Padding{});
  EXPECT_EQ(image->GetPaddedFrameSize(), (Point{2, 1}));
}

}  // namespace
}  // namespace skins_test
