// Skin images from files: Windows bitmaps with a mask file or a colour key, PNG files, frame
// descriptions, and a skin's search of its folder and then "default"'s.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/messages.h"
#include "skins/anim_bitmap.h"
#include "skins/png_fixture.h"
#include "skins/skin_files.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"

namespace skins_test {
namespace {

// Writes image, mask and description files into a temporary skins folder, loads them directly
// through CSkinBitmap and CAnimBitmap, and then by name through SkinInfo. LoadFile and Load return
// true on failure, which is why success is asserted with ASSERT_FALSE. A colour pixel is a word
// with red, green and blue in its low 24 bits and transparency in the top byte, 0 being opaque and
// 0xFF fully transparent. The SkinInfo cases also count the messages shown to the user, which are
// captured instead of displayed.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// Captured messages outlive a test, so they are cleared before each one; otherwise the exact
// comparisons below would see those of earlier tests.
class SkinLoadTest : public ::testing::Test {
 protected:
  SkinLoadTest() { platform::os::ClearCapturedMessages(); }
  SkinFolder folder;
};

TEST_F(SkinLoadTest, BitmapTransparencyFromAMaskFileOrAColourKey) {
  // Columns: red, blue, red, blue; row 1 the same.
  const std::vector<std::uint32_t> pixels = {kRed, kBlue, kRed, kBlue, kRed, kBlue, kRed, kBlue};
  folder.WriteBmp("a.bmp", 4, 2, pixels);
  CSkinBitmap keyed;
  // Pixel (3, 0) is blue, so every blue pixel becomes 0xFF000000: fully transparent, with its
  // colour cleared. Red pixels stay as they are.
  ASSERT_FALSE(keyed.LoadFile("a.bmp", 3, 0));
  EXPECT_EQ(keyed.GetPixel(1, 1), 0xFF000000u);
  EXPECT_EQ(keyed.GetPixel(0, 1), kRed);
  // A negative coordinate, or x = 4 in an image 4 wide, names no pixel and so gives no key.
  // Loading into the same object also shows that the earlier transparency is replaced.
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{1, -1}, std::pair{4, 0}}) {
    ASSERT_FALSE(keyed.LoadFile("A.BMP", x, y));  // found ignoring case
    EXPECT_EQ(keyed.GetPixel(1, 0), kBlue) << x << "," << y;
  }

  // Written only now because a mask beside the image is picked up by its name; the loads above had
  // to run without it. Its grey level becomes the top byte: 0x808080 gives 0x80.
  folder.WriteBmp("a_mask.bmp", 4, 2, {0, 0x808080, 0xFFFFFF, 0, 0, 0, 0, 0});
  CSkinBitmap masked;
  ASSERT_FALSE(masked.LoadFile("a.bmp", 3, 0));  // the mask wins over the key
  EXPECT_EQ(masked.GetPixel(0, 0), kRed);
  EXPECT_EQ(masked.GetPixel(1, 0), 0x80000000u | kBlue);
  // Unlike a colour key, a mask keeps the colour under a fully transparent pixel.
  EXPECT_EQ(masked.GetPixel(2, 0), 0xFF000000u | kRed);

  CSkinBitmap mask("m", CSkinBitmap::kMaskMode);
  folder.WriteBmp("grey.bmp", 1, 1, {0x102030});
  ASSERT_FALSE(mask.LoadFile("grey.bmp", -1, -1));
  // A mask-mode image takes the mean of the three channels: (16 + 32 + 48) / 3 = 32.
  EXPECT_EQ(mask.GetMaskValue(0, 0), (0x10 + 0x20 + 0x30) / 3);
}

TEST_F(SkinLoadTest, FilesThatDoNotLoad) {
  CSkinBitmap image;
  EXPECT_TRUE(image.LoadFile("missing.bmp", -1, -1));
  folder.WriteText("broken.bmp", "BM not a bitmap");
  EXPECT_TRUE(image.LoadFile("broken.bmp", -1, -1));
  // A PNG that does not decode counts as loaded, without pixels.
  folder.WriteText("broken.png", "\x89PNG damaged");
  EXPECT_FALSE(image.LoadFile("broken.png", -1, -1));
  EXPECT_FALSE(image.HasPixels());
}

TEST_F(SkinLoadTest, FrameDescriptionBesideTheImage) {
  // With frames 30 high, 95 rows hold three whole frames and 5 rows left over, hence the last
  // frame index 2 below.
  folder.WriteBmp("knob.bmp", 20, 95, std::vector<std::uint32_t>(20 * 95, kRed));
  folder.WriteText("knob.txt",
                   "type button\r\nframe_size 20,30\r\npadding 0 0 2 2\r\nmouse_response step\r\n"
                   "handle_range 5 60\r\ntransparent_pixel 1\r\n");
  CAnimBitmap image("knob", 0);
  ASSERT_FALSE(image.Load("knob.bmp"));
  EXPECT_EQ(image.GetKind(), anim_bitmap_kind::kButton);
  EXPECT_EQ(image.GetFrameSize(), (Point{20, 30}));
  EXPECT_EQ(image.GetLastFrameIndex(), 2);
  // The description gives padding as top, bottom, left, right. "0 0 2 2" therefore adds 2 on the
  // left and 2 on the right: 20 becomes 24, the height stays 30 and the origin is (2, 0).
  EXPECT_EQ(image.GetPaddedFrameSize(), (Point{24, 30}));
  EXPECT_EQ(image.GetPaddingOrigin(), (Point{2, 0}));
  EXPECT_EQ(image.GetOrientation(), 4);
  EXPECT_EQ(image.GetHandleRange(), (Point{5, 60}));
  EXPECT_EQ(image.GetPixel(1, 0), kRed);  // no key: transparent y stays -1

  // A frame size with a part that is zero or negative, or no frame size at all, makes the whole 20
  // x 95 image the only frame.
  for (const char* description : {"frame_size 20 0\n", "frame_size -5 30\n", ""}) {
    folder.WriteText("knob.txt", description);
    CAnimBitmap whole("knob", 0);
    ASSERT_FALSE(whole.Load("knob.bmp"));
    EXPECT_EQ(whole.GetFrameSize(), (Point{20, 95})) << description;
    EXPECT_EQ(whole.GetLastFrameIndex(), 0);
  }
  // knob.txt is still there, but a description without its image is a failed load.
  folder.Remove("knob.bmp");
  CAnimBitmap missing("knob", 0);
  EXPECT_TRUE(missing.Load("knob.bmp"));
}

// Each line goes straight to ApplyDescriptionLine, without files, and the fields it should leave
// alone are checked along with the one it should set.
TEST_F(SkinLoadTest, DescriptionLines) {
  struct Case {
    const char* line;
    std::int32_t kind, orientation;
    Point frame, range;
  };
  // A new image's frame size and handle range, expected wherever a line changes neither.
  const Point frame{10, 10};
  const Point range{0, 50};
  for (const Case& c : {
           // Each case lists the line, then the expected kind, orientation, frame size and handle
           // range. Values are matched by case, so "orientation Vertical" leaves -1. A lone number
           // in "frame_size 32" changes nothing, while "handle_range 10" replaces the first value
           // and keeps the second, 50. Text after a semicolon is dropped.
           Case{"type knob", 1, -1, frame, range},
           Case{"type animated", 1, -1, frame, range},
           Case{"type slider", 0, -1, frame, range},
           Case{"type Knob", 1, -1, frame, range},
           Case{"orientation horizontal", 1, 1, frame, range},
           Case{"tiled false", 1, 1, frame, range},
           Case{"tiled true", 1, 0, frame, range},
           Case{"mouse_response click", 1, 2, frame, range},
           Case{"mouse_response rotary", 1, 3, frame, range},
           Case{"orientation Vertical", 1, -1, frame, range},
           Case{"frame_size 32,32", 1, -1, {32, 32}, range},
           Case{"frame_size 32, 32", 1, -1, {32, 32}, range},
           Case{"frame_size 32 32 ;note", 1, -1, {32, 32}, range},
           Case{"; frame_size 32 32", 1, -1, frame, range},
           Case{"frame_size 32", 1, -1, frame, range},
           Case{"handle_range 10", 1, -1, frame, {10, 50}},
           Case{"segment 3 4", 1, -1, frame, {3, 4}},
           Case{"type", 1, -1, frame, range},
           Case{"", 1, -1, frame, range},
       }) {
    // A new image for every case, so that a value set by one line cannot pass for the result of
    // the next.
    CAnimBitmap image("i", 0);
    CAnimBitmap::Description description;
    image.ApplyDescriptionLine(c.line, description);
    EXPECT_EQ(image.GetKind(), c.kind) << c.line;
    EXPECT_EQ(image.GetOrientation(), c.orientation) << c.line;
    EXPECT_EQ(image.GetFrameSize(), c.frame) << c.line;
    EXPECT_EQ(image.GetHandleRange(), c.range) << c.line;
  }
  CAnimBitmap image("i", 0);
  CAnimBitmap::Description description;
  // These four lines set different fields, so they can share one image.
  for (const char* line : {"padding 1 2 3 4", "handle_rect 1 2 3 4", "segment_count 9", "transparent_pixel 0 0"}) {
    image.ApplyDescriptionLine(line, description);
  }
  // The line's order is top, bottom, left, right, while the struct's is left, right, top, bottom;
  // "1 2 3 4" therefore puts 3 into left and 1 into top.
  EXPECT_EQ(image.GetPadding(), (CAnimBitmap::Padding{.left = 3, .right = 4, .top = 1, .bottom = 2}));
  EXPECT_EQ(image.GetHandleRect(), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(image.GetSegmentCount(), 9);
  // The transparent pixel goes into the Description and not into the image.
  EXPECT_EQ(description.transparentX, 0);
  EXPECT_EQ(description.transparentY, 0);
}

TEST_F(SkinLoadTest, ASkinLooksInItsFolderThenInDefaultsAndReportsAMissingImageOnce) {
  // One pixel with the samples 1, 2, 3 for red, green and blue, which reads back as 0x010203.
  folder.WriteBytes("default/slider_h.png", EncodePng(PngSource(1, 1, 2, 8, {1, 2, 3})));
  SkinManager manager;
  // There is no Red folder yet, so the image can only come from "default".
  SkinInfo skin(&manager, "Red", 0);
  const std::shared_ptr<CAnimBitmap> slider = skin.GetImage("slider_h", 0);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->GetPixel(0, 0), 0x010203u);
  folder.Remove("default/slider_h.png");
  EXPECT_EQ(skin.GetImage("slider_h.png", 0), slider);  // the key drops the extension; no disk
  EXPECT_TRUE(platform::os::CapturedMessages().empty());

  EXPECT_EQ(skin.GetImage("panel.png", 0), nullptr);
  // Asked for twice on purpose: the second failure must add no second message.
  EXPECT_EQ(skin.GetImage("panel.png", 0), nullptr);
  const std::vector<platform::os::Message> expected = {
      {"Error Loading Image.  Check this file exists: default\\panel.png", platform::os::MessageIcon::none}};
  EXPECT_EQ(platform::os::CapturedMessages(), expected);

  // Its own folder first; "global" looks in the skins folder itself.
  folder.WriteBytes("Red/knob.png", EncodePng(PngSource(1, 1, 2, 8, {9, 9, 9})));
  folder.WriteBytes("knob.png", EncodePng(PngSource(1, 1, 2, 8, {7, 7, 7})));
  EXPECT_EQ(skin.GetImage("knob", 0)->GetPixel(0, 0), 0x090909u);
  SkinInfo global(&manager, "global", 0);
  EXPECT_EQ(global.GetImage("knob", 0)->GetPixel(0, 0), 0x070707u);
}

TEST_F(SkinLoadTest, ImageNamesThatLeadOutOfTheSkinsFolderAreRefusedWithoutReadingAFile) {
  // Each of these is within reach of a name that escapes the skin's folder ("Red/knob" of the
  // name cut at its NUL).
  const std::vector<std::uint8_t> png = EncodePng(PngSource(1, 1, 2, 8, {5, 5, 5}));
  for (const char* path : {"secret.png", "C:/secret.png", "C:secret.png", "Red/knob", "Red/parts/knob.png"}) {
    folder.WriteBytes(path, png);
  }
  // An absolute path without an extension; the list below also tries it with a leading backslash.
  const std::string outside = std::filesystem::current_path().string() + "/secret";
  SkinManager manager;
  // "global" is tried as well because it has no folder of its own: its images lie directly in the
  // skins folder.
  for (const char* skinName : {"Red", "global"}) {
    SCOPED_TRACE(skinName);
    // Cleared for each skin, since each is expected to report once. The manager is shared by both,
    // so the "already reported" state cannot be kept there.
    platform::os::ClearCapturedMessages();
    SkinInfo skin(&manager, skinName, 0);
    // The explicit length 9 keeps the NUL and the ".png" after it in the last name; without it the
    // string would end at "knob".
    for (const std::string& name : {std::string("..\\secret"), std::string("../secret.png"),
                                    std::string("parts\\..\\..\\secret"), outside, "\\" + outside.substr(1),
                                    std::string("C:\\secret"), std::string("C:secret"), std::string("knob\0.png", 9)}) {
      EXPECT_FALSE(skin.GetImage(name, 0)) << name;
    }
    // One message for them all.
    const std::vector<platform::os::Message> expected = {
        {std::string(SkinInfo::kRefusedNameText) + "..\\secret", platform::os::MessageIcon::exclamation}};
    EXPECT_EQ(platform::os::CapturedMessages(), expected);
  }

  // A folder inside the skin's is a name inside it too.
  SkinInfo red(&manager, "Red", 0);
  EXPECT_NE(red.GetImage("parts\\knob", 0), nullptr);
  // A skin whose own name leads out of the skins folder is looked up in "default" only.
  for (const char* skinName : {"Red\\..", "", "C:"}) {
    SkinInfo escaping(&manager, skinName, 0);
    // secret.png lies in the skins folder itself and in "C:", where these skin names would reach
    // it if they were followed. "default" has no such image, so the result must be null.
    EXPECT_FALSE(escaping.GetImage("secret", 0)) << skinName;
  }
}

}  // namespace
}  // namespace skins_test
