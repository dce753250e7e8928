// The "Multistage Env" panel painted into a black bitmap of the window's size with the default
// skin: grid, envelope, sustain mark, zoom icons; windows too small to draw in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "modules/ui/ctl_env_edit.h"
#include "panel_patch.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font_catalogue.h"
#include "skins/skin_manager.h"

namespace {

using panel_test::PanelPatch;
using platform::gfx::Bitmap;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGrid = 0x006400;
constexpr std::uint32_t kCurve = 0x00FF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kButtonFace = 0xF0F0F0;

class EnvelopePanelTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::gfx::UseFixedFontSet(); }

  std::shared_ptr<Bitmap> Painted(Point size = {100, 50}) const {
    std::shared_ptr<Bitmap> bitmap = Bitmap::Create(size.x, size.y);
    platform::gfx::Dc dc;
    dc.SelectObject(bitmap);
    patch.panel->Paint(dc, size, SkinManager::BuiltInSkin());
    return bitmap;
  }

  PanelPatch<Ctl_Env_Edit> patch{"Multistage Env"};
};

TEST_F(EnvelopePanelTest, TheDefaultEnvelopeAtItsPreferredSize) {
  ASSERT_EQ(patch.panel->GetPreferredSize(), (Point{100, 50}));
  const auto bitmap = Painted();
  const struct {
    const char* what;
    int x, y;
    std::uint32_t colour;
  } pixels[] = {
      {"the level axis", 5, 25, kGrid},
      {"the time axis", 50, 45, kGrid},
      {"the fall after the sustain point", 20, 12, kCurve},
      {"the middle stroke of the S below the sustain square", 13, 13, kCurve},
      {"inside the S", 13, 11, kBlack},
      {"the plus's bar", 78, 3, kBlack},
      {"the minus's glass", 90, 3, kWhite},
      {"the button face beside the handle", 78, 9, kButtonFace},
  };
  for (const auto& p : pixels) EXPECT_EQ(bitmap->Pixel(p.x, p.y), p.colour) << p.what;
}

TEST_F(EnvelopePanelTest, TheCurrentPointAndItsIncomingLineAreWhite) {
  patch.panel->SelectPoint(2);
  const auto bitmap = Painted();
  EXPECT_EQ(bitmap->Pixel(20, 12), kWhite);
  EXPECT_EQ(bitmap->Pixel(13, 13), kCurve) << "the sustain point is not current";
}

TEST_F(EnvelopePanelTest, WindowsUnderTwoPixelsGetNothing) {
  for (const Point size : {Point{1, 50}, Point{100, 1}, Point{1, 1}}) {
    const auto bitmap = Painted(size);
    for (int y = 0; y < size.y; ++y) {
      for (int x = 0; x < size.x; ++x) ASSERT_EQ(bitmap->Pixel(x, y), kBlack) << size.x << " x " << size.y;
    }
  }
}

}  // namespace
