// The "VST Plugin" module's box in the structure view: its program box ("LOAD ERROR" without the
// plug-in, the base's box with it, the library's change time below) and its context menu.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/context_menu.h"
#include "gui/gui_fixtures.h"
#include "hosted_panel_fixture.h"
#include "hosting/panels/vst_program_box.h"
#include "platform/gfx/dc.h"
#include "platform/ui/menu.h"
#include "skins/skin_manager.h"
#include "skins/skin_text_style.h"

namespace hosted_panels_test {
namespace {

using platform::ui::MenuItem;
using platform::ui::MF_SEPARATOR;
using platform::ui::MF_STRING;

class VstModuleBoxTest : public HostedPanelFixture {
 protected:
  // The box's window as the screen shows it.
  platform::gfx::Bitmap Shown(CMyOwnerDrawn& window) {
    screen.Get().PaintAll();
    const Point at = gui_test::BufferOrigin(window);
    auto image = platform::gfx::Bitmap::Create(ProgramBox::kWidth, ProgramBox::kHeight);
    for (int y = 0; y < ProgramBox::kHeight; ++y) {
      for (int x = 0; x < ProgramBox::kWidth; ++x) image->Row(y)[x] = screen.Snapshot().Pixel(at.x + x, at.y + y) & 0xFFFFFFu;
    }
    return *image;
  }
  // The image with the text drawn over it in the "tty" style, in its colour or the one given.
  static platform::gfx::Bitmap WithText(const platform::gfx::Bitmap& under, Point at, const std::string& text,
                                        std::optional<platform::gfx::ColourRef> colour = std::nullopt) {
    platform::gfx::Dc dc;
    dc.SelectObject(std::make_shared<platform::gfx::Bitmap>(under));
    SkinTextStyle style(SkinManager::BuiltInSkin(), dc, "tty", -1);
    if (colour) dc.SetTextColor(*colour);
    dc.TextOut(at.x, at.y, text);
    style.Restore();
    platform::gfx::Bitmap drawn = *dc.GetBitmap();
    for (int y = 0; y < drawn.Height(); ++y) {
      for (int x = 0; x < drawn.Width(); ++x) drawn.Row(y)[x] &= 0xFFFFFFu;
    }
    return drawn;
  }
  static int Differing(const platform::gfx::Bitmap& a, const platform::gfx::Bitmap& b) {
    int count = 0;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) count += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
    }
    return count;
  }
  std::vector<MenuItem> MenuOf(Ctl_VST_Plugin& module) {
    ContextMenu menu;
    module.BuildContextMenu(menu, 0, 0, view_kind::kStructure);
    return menu.Items();
  }
};

TEST_F(VstModuleBoxTest, WithoutItsPluginTheBoxShowsLoadErrorAloneAndTheMenuOnlyTheModulesItems) {
  Ctl_VST_Plugin& module = AddVstModule("");
  ASSERT_FALSE(module.GetWrapper().IsLoaded());
  Show();
  CMyOwnerDrawn* box = ProgramBoxOf(module);
  ASSERT_NE(box, nullptr);
  const platform::gfx::Bitmap shown = Shown(*box);
  auto black = platform::gfx::Bitmap::Create(ProgramBox::kWidth, ProgramBox::kHeight);
  const platform::gfx::Bitmap expected = WithText(*black, {0, 20}, "LOAD ERROR", VstProgramBox::kLoadErrorColour);
  EXPECT_EQ(Differing(shown, expected), 0) << "no program, no \"EDIT\", no triangle";
  int red = 0;
  for (int x = 0; x < ProgramBox::kWidth; ++x) {
    for (int y = 20; y < ProgramBox::kHeight; ++y) red += shown.Pixel(x, y) == 0xFF2800u ? 1 : 0;
  }
  EXPECT_GT(red, 0) << "red 255, green 40, blue 0";

  // A release where "EDIT" would be opens nothing.
  const Point at = gui_test::BufferOrigin(*box);
  screen.Click(at.x + 120, at.y + 22);
  screen.Click(at.x + 122, at.y + 4);
  EXPECT_TRUE(document.windows.empty());
  EXPECT_EQ(platform::ui::TrackedMenu(), nullptr);
  EXPECT_EQ(platform::ui::GetCapture(), nullptr);

  EXPECT_TRUE(MenuOf(module).empty());
}

TEST_F(VstModuleBoxTest, WithItThePanelAndProgramFileItemsFollowAndLoadBankAsksForABank) {
  Ctl_VST_Plugin& module = AddVstModule();
  const std::vector<MenuItem> expected{
      {MF_STRING, 34922, "Panel Edit..."}, {MF_SEPARATOR, 0, ""},      {MF_STRING, 34909, "Load Bank"},
      {MF_STRING, 34910, "Save Bank"},     {MF_STRING, 34911, "Load Inst"}, {MF_STRING, 34912, "Save Inst"},
      {MF_STRING, 34926, "Automation..."},
  };
  EXPECT_EQ(MenuOf(module), expected);
  module.OnMenuCommand(view_kind::kStructure, menu_command::kLoadBank);
  ASSERT_EQ(document.application.choices.size(), 1u);
  EXPECT_EQ(document.application.choices[0].what, "open fxb");
  EXPECT_EQ(document.application.choices[0].requester, &module);
}

TEST_F(VstModuleBoxTest, AChangedLibraryShowsTheHourAndMinuteOfItsChange) {
  // Loaded at another write time than the one set below.
  // A link of its own: the other tests' processes use "fake.dll" meanwhile.
  fake_dll = vst_test::PlaceInModuleFolder(fake.Path(), "touched.dll");
  const struct timespec loaded[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  ASSERT_EQ(::utimensat(AT_FDCWD, fake_dll.c_str(), loaded, AT_SYMLINK_NOFOLLOW), 0);
  Ctl_VST_Plugin& module = AddVstModule("\\touched.dll");
  Show();
  CMyOwnerDrawn* box = ProgramBoxOf(module);
  ASSERT_NE(box, nullptr);
  const platform::gfx::Bitmap before = Shown(*box);
  // 09:05 local time today, so that the minute needs its leading zero.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 0;
  const struct timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, fake_dll.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  module.OnFileUpdate();
  ASSERT_EQ(module.GetFileChangeMinute(), 5);
  EXPECT_EQ(Differing(Shown(*box), WithText(before, {2, 30}, "CREATED 9:05")), 0);
}

}  // namespace
}  // namespace hosted_panels_test
