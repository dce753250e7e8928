// Random input against a "VST Plugin" module's parameter list: the panel opened and deleted,
// clicks, drags, wheels, keys and menus on it, the plug-in automating and reloaded with another
// parameter count while the list shows the earlier parameters. A bounded run that must end with
// the module whole (and clean under the sanitizers).
#include <gtest/gtest.h>

#include <random>

#include "hosted_panel_fixture.h"
#include "platform/ui/headless.h"
#include "platform/ui/messages.h"

namespace hosted_panels_test {
namespace {

class PanelSoakTest : public HostedPanelFixture {
 protected:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  std::mt19937 random{20261216};
};

TEST_F(PanelSoakTest, RandomInputAndReloadsLeaveTheModuleWhole) {
  Ctl_VST_Plugin& module = AddVstModule();
  OpenPanel(module);
  int reloads = 0;
  for (int step = 0; step < 1500; ++step) {
    const int x = Below(420) - 10;
    const int y = Below(320) - 10;
    switch (Below(10)) {
      case 0:
        if (gui_test::FirstChildOf<CVisualOb>(panel_root) == nullptr) OpenPanel(module);
        break;
      case 1:
        panel_root.DeleteChildren();
        break;
      case 2:
        screen.Click(x, y, Below(2) == 0 ? platform::ui::MouseButton::left : platform::ui::MouseButton::right);
        break;
      case 3:
        screen.Move(x, y);
        screen.Press();
        screen.Move(x + Below(40) - 20, y + Below(40) - 20);
        screen.Release();
        break;
      case 4:
        screen.Move(x, y);
        screen.Wheel(Below(7) - 3);
        break;
      case 5: {
        const unsigned keys[] = {platform::ui::VK_TAB, platform::ui::VK_RETURN, platform::ui::VK_UP, platform::ui::VK_DOWN,
                                 platform::ui::VK_SPACE, 'A'};
        screen.Key(keys[Below(6)]);
        break;
      }
      case 6:
        if (!screen.MenuItems().empty()) {
          if (Below(2) == 0) {
            screen.ChooseMenuPosition(static_cast<std::size_t>(Below(static_cast<int>(screen.MenuItems().size()))));
          } else {
            screen.DismissMenu();
          }
        }
        break;
      case 7:
        module.Automate(Below(10) - 2, 0.5f);
        module.OnIdle();
        break;
      case 8:
        if (Below(8) == 0) {
          fake.Script().numParams = Below(6);
          module.SetPluginFile(Below(4) == 0 ? "" : "\\fake.dll");
          module.OnLoaded();
          ++reloads;
        }
        break;
      default:
        screen.Step(static_cast<std::uint32_t>(Below(600)));
        break;
    }
    screen.Pump();
  }
  EXPECT_GT(reloads, 0);
  panel_root.DeleteChildren();
  fake.Script().numParams = 3;
  module.SetPluginFile("\\fake.dll");
  EXPECT_TRUE(module.GetWrapper().IsLoaded());
  EXPECT_NE(OpenPanel(module), nullptr);
}

}  // namespace
}  // namespace hosted_panels_test
