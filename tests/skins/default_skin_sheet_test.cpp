// The built-in skin's art on one sheet, for review by eye and kept exact: a row per image with
// its name, frame 0 and the last frame drawn on the tiled background (a slider's with its handle
// at the two ends of its range, as the slider control draws it), and the whole image where it
// holds more than its frames (the lines' strips).

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/dc.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"
#include "skins/skin_text_style.h"
#include "support/golden.h"

namespace skins_test {
namespace {

using platform::gfx::Bitmap;
using platform::gfx::Dc;

constexpr const char* kImages[] = {"background",  "lines",     "knob_med",    "knob_sm",   "vslider_med",
                                   "hslider_med", "button",    "button_sm",   "arrow_left", "arrow_right",
                                   "drop_down",   "led",       "bar_graph1",  "switch_rotary"};
constexpr int kWidth = 440;
constexpr int kLabelWidth = 88;
constexpr int kGap = 8;

bool HoldsMoreThanFrames(const CAnimBitmap& image) {
  const Point frame = image.GetFrameSize();
  return image.GetKind() != anim_bitmap_kind::kSlider &&
         (image.GetWidth() > frame.x || image.GetHeight() > frame.y * (image.GetLastFrameIndex() + 1));
}

int RowHeight(const CAnimBitmap& image) {
  return HoldsMoreThanFrames(image) ? std::max(image.GetFrameSize().y, image.GetHeight()) : image.GetFrameSize().y;
}

// The handle at offset along the track, vertical or not.
void DrawHandle(Dc& dc, const CAnimBitmap& slider, int x, int y, int offset) {
  const Rect handle = slider.GetHandleRect();
  const bool vertical = slider.GetOrientation() == 0;
  slider.Draw(dc, vertical ? x + handle.left : x + offset, vertical ? y + offset : y + handle.top, handle.right - handle.left,
              handle.bottom - handle.top, handle.left, handle.top);
}

TEST(DefaultSkinSheetTest, EveryImageOnTheBackground) {
  SkinInfo& skin = SkinManager::BuiltInSkin();
  int height = kGap;
  for (const char* name : kImages) height += RowHeight(*skin.GetImage(name, 0)) + kGap;
  const auto sheet = Bitmap::Create(kWidth, height);
  Dc dc;
  dc.SelectObject(sheet);
  const std::shared_ptr<CAnimBitmap> background = skin.GetImage("background", 0);
  for (int y = 0; y < height; y += background->GetHeight()) {
    for (int x = 0; x < kWidth; x += background->GetWidth()) {
      background->Draw(dc, x, y, background->GetWidth(), background->GetHeight(), 0, 0);
    }
  }
  int y = kGap;
  for (const char* name : kImages) {
    const std::shared_ptr<CAnimBitmap> image = skin.GetImage(name, 0);
    SkinTextStyle style(skin, dc, "control_label", -1);
    dc.TextOut(kGap, y, name);
    style.Restore();
    const Point frame = image->GetFrameSize();
    int x = kLabelWidth;
    const Point range = image->GetHandleRange();
    for (const auto& [k, handleAt] : {std::pair{0, range.x}, std::pair{image->GetLastFrameIndex(), range.y}}) {
      image->Draw(dc, x, y, frame.x, frame.y, 0, k * frame.y);
      if (image->GetKind() == anim_bitmap_kind::kSlider) DrawHandle(dc, *image, x, y, handleAt);
      x += frame.x + kGap;
    }
    if (HoldsMoreThanFrames(*image)) image->Draw(dc, x, y, image->GetWidth(), image->GetHeight(), 0, 0);
    y += RowHeight(*image) + kGap;
  }
  EXPECT_TRUE(gfx_test::MatchesGolden(*sheet, "default_skin_sheet"));
}

}  // namespace
}  // namespace skins_test
