// Random input against both SoundFont panels on one headless panel: presses, releases and moves
// on and around them, choices from whatever menu opened, the modules' context menus, the file
// chooser's answers (banks, missing files, names with ","), value texts of any bytes and the
// engine's refreshes. A bounded run that must stay consistent (and clean under the sanitizers).
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <string>
#include <vector>

#include "gui/context_menu.h"
#include "modules/files/cosc_sf.h"
#include "modules/files/ctl_sample_play2.h"
#include "modules/files/ug_osc_sf.h"
#include "modules/files/ug_sample_player2.h"
#include "modules/ui/panel_screens.h"
#include "platform/ui/menu.h"
#include "reference_bank.h"
#include "soundfont_panels.h"

namespace files_test {
namespace {

// Supplies the random choices. Everything draws from one generator, so adding or removing a draw
// changes all the steps after it.
class SoundFontPanelSoak : public SoundFontPanels {
 protected:
  // Gives 0 to n - 1; n must be at least 1, or the distribution's range would be invalid.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  // Needs a non-empty vector. The result refers into it, so with a temporary vector it must be
  // used within the same expression, as AnyText does.
  template <typename T>
  const T& Any(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }
  // Makes 0 to 39 characters. Five of six choices are characters common in channel maps or names,
  // the sixth any byte, zero included.
  std::string AnyText() {
    std::string text;
    for (int n = Below(40); n > 0; --n) text += static_cast<char>(Any(std::vector<int>{',', ' ', '1', '9', 'a', Below(256)}));
    return text;
  }

  // The fixed seed repeats the run, though another standard library may map the same numbers to
  // other choices.
  std::mt19937 random{20261216};
};

TEST_F(SoundFontPanelSoak, RandomInputKeepsThePanelsConsistent) {
  document.data_files["TimGM6mb.sf2"] = ReadWholeFile(kReferenceBank);
  auto& player = AddPanel<Ctl_SamplePlay2>("Soundfont Player");
  auto& oscillator = AddPanel<Cosc_sf>("Soundfont Oscillator");
  player.SetViewRect(view_kind::kPanel, {0, 0, 100, 80});
  oscillator.SetViewRect(view_kind::kPanel, {150, 0, 250, 80});
  BuildEngine<ug_sample_player2>(player);
  BuildEngine<ug_osc_sf>(oscillator);
  FinishBuild();
  Start();
  player.SetValueText("TimGM6mb");
  panel_test::BoxedPanel boxed({&player, &oscillator}, {300, 120});
  // Near the arrows, the toggle and "[LOAD]" of either window, on the screen's buffer.
  std::vector<Point> spots;
  for (CMyOwnerDrawn* window : panel_test::AllBelow<CMyOwnerDrawn>(boxed.panel)) {
    const Point origin = gui_test::BufferOrigin(*window);
    for (const Point p : {Point{96, 4}, Point{96, 16}, Point{96, 28}, Point{50, 5}, Point{10, 50}}) {
      spots.push_back({origin.x + p.x, origin.y + p.y});
    }
  }
  // Two windows with five points each; this also ensures that Any(spots) has something to pick.
  ASSERT_EQ(spots.size(), 10u);
  const std::vector<Ctl_Soundfont_base*> panels{&player, &oscillator};
  const std::vector<std::string> names{"TimGM6mb", "TimGM6mb.sf2", "gone", "a,b.sf2", "", "TimGM6mb,  0   5 1"};
  int menus = 0;
  for (int step = 0; step < 3000; ++step) {
    switch (Below(10)) {
      // Gives x from -10 to 309 and y from -10 to 129, so moves also leave the 300 by 120 panel on
      // each side.
      case 0: boxed.screen.Move(Below(320) - 10, Below(140) - 10); break;
      case 1: boxed.screen.Press(); break;
      case 2: boxed.screen.Release(); break;
      case 3: {
        const Point spot = Any(spots);
        boxed.screen.Click(spot.x + Below(9) - 4, spot.y + Below(9) - 4);
        break;
      }
      case 4:
        if (platform::ui::MenuPopup* menu = platform::ui::TrackedMenu()) {
          ++menus;
          // The id is copied before DismissMenu, so the menu is not read after it closes. Half the
          // time no command follows, as when a user cancels.
          const unsigned id = Any(menu->Items()).id;
          boxed.screen.DismissMenu();
          if (CVisualOb::MenuTarget != nullptr && Below(2) == 0) CVisualOb::MenuTarget->OnMenuCommand(static_cast<int>(id), 0, 0);
        }
        break;
      case 5: {
        Ctl_Soundfont_base* panel = Any(panels);
        ContextMenu menu;
        panel->BuildContextMenu(menu, 0, 0, view_kind::kPanel);
        if (!menu.Items().empty()) panel->OnMenuCommand(view_kind::kPanel, static_cast<int>(Any(menu.Items()).id));
        break;
      }
      case 6:
        // Emptying the callback before calling it lets the call install a new one, and answers
        // each request once.
        if (document.chooser.on_chosen) std::exchange(document.chooser.on_chosen, {})(Any(names));
        break;
      // Random text after a known name may start with a comma, which ends the file name and leaves
      // the rest as a damaged map.
      case 7: Any(panels)->SetValueText(Below(2) == 0 ? Any(names) + AnyText() : AnyText()); break;
      case 8:
        // The engine runs only in this step, so notices from several earlier steps can reach it
        // together.
        Run(kHostBlock);
        RunRefreshes();
        break;
      default: boxed.Shot(); break;
    }
    for (const Ctl_Soundfont_base* panel : panels) {
      ASSERT_GE(panel->GetSelectedChannel(), 0);
      ASSERT_LT(panel->GetSelectedChannel(), 16);
      // A bank is held exactly when a file name is recorded, even after failed loads and unloads.
      ASSERT_EQ(panel->GetBank() != nullptr, !panel->GetLoadedFileName().empty());
    }
    // Cleared so that they do not pile up over 3000 steps.
    document.messages.clear();
    document.icons.clear();
  }
  boxed.screen.DismissMenu();
  EXPECT_GT(menus, 0) << "the run opened menus";
}

}  // namespace
}  // namespace files_test
