// Popup menus: tracked without a nested loop, chosen or dismissed by the script, the mouse or the
// keys, the choice reaching the owner at a later pump; long menus scroll.

#include <gtest/gtest.h>

#include "platform/ui/headless.h"
#include "recording_window.h"
#include "support/golden.h"

namespace {

using namespace platform::ui;
using namespace ui_test;
using Log = std::vector<std::string>;

// A white window over the whole screen that owns the menus and logs their commands. Whatever a
// menu lets through would land in that log.
struct Owner {
  HeadlessScreen screen;
  RecordingWindow w;
  explicit Owner(int width = 200, int height = 150) : screen(width, height) {
    w.Create(Solid(platform::gfx::Rgb(255, 255, 255)), WS_VISIBLE, {0, 0, width, height}, screen.Root(), 1);
    screen.Pump();
  }
  // Places are given in points of the headless screen and moved to screen points here. The tracked
  // Menu is a local copy that is gone on return while its popup stays open, so the popup must not
  // lean on the object.
  void Track(const Menu& menu, int x = 20, int y = 10) {
    Menu copy = menu;
    ASSERT_TRUE(copy.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_LEFTALIGN, kHeadlessOrigin.x + x, kHeadlessOrigin.y + y, &w));
  }
};

// Four entries at positions 0 to 3, of which the first two can be chosen; a check mark does not
// prevent it.
Menu ThreeItems() {
  Menu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 34900, "Cut");
  menu.AppendMenu(MF_STRING | MF_CHECKED, 34910, "Snap to grid");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | MF_GRAYED, 34920, "Paste");
  return menu;
}

// Ids count from 1 and positions from 0, so the item at position 127 sends 128.
Menu Numbered(int count) {
  Menu menu;
  menu.CreatePopupMenu();
  for (int i = 1; i <= count; ++i) menu.AppendMenu(MF_STRING, static_cast<unsigned>(i), "Item " + std::to_string(i));
  return menu;
}

TEST(UiMenu, TheChoiceReachesTheOwnerAtTheNextPumpAndADismissalSendsNothing) {
  Owner o;
  o.Track(ThreeItems());
  EXPECT_EQ(o.screen.MenuItems(), (std::vector<MenuItem>{{MF_STRING, 34900, "Cut"},
                                                         {MF_STRING | MF_CHECKED, 34910, "Snap to grid"},
                                                         {MF_SEPARATOR, 0, ""},
                                                         {MF_STRING | MF_GRAYED, 34920, "Paste"}}));
  o.screen.Pump();
  EXPECT_TRUE(gfx_test::MatchesGolden(o.screen.Snapshot(), "ui_menu"));
  // A refused choice leaves the menu open, which the accepted one below relies on.
  EXPECT_FALSE(o.screen.ChooseMenuPosition(2)) << "a separator chooses nothing";
  EXPECT_FALSE(o.screen.ChooseMenuItem(34920)) << "nor a grayed item";
  EXPECT_TRUE(o.screen.ChooseMenuPosition(1));
  // Choosing closes nothing for the owner yet: the command waits for the pump.
  EXPECT_TRUE(o.w.log.empty());
  o.screen.Pump();
  EXPECT_EQ(o.w.log, (Log{"command 34910 0"}));
  EXPECT_TRUE(o.screen.MenuItems().empty());

  // Dismissed by the script, Escape, or a press outside; a key or a click inside the menu never
  // reaches the window.
  const std::function<void()> dismissals[] = {[&] { o.screen.DismissMenu(); }, [&] { o.screen.Key(VK_ESCAPE); },
                                              [&] { o.screen.Click(190, 140); }};
  // The pump after each dismissal would deliver a command if one were waiting.
  for (const auto& dismiss : dismissals) {
    o.w.log.clear();
    o.Track(ThreeItems());
    dismiss();
    o.screen.Pump();
    EXPECT_TRUE(o.screen.MenuItems().empty());
    EXPECT_TRUE(o.w.log.empty());
  }
}

TEST(UiMenu, ClicksAndKeysChooseAndANewMenuReplacesTheOpenOne) {
  Owner o;
  o.Track(Numbered(3));
  // If the first menu were still the open one, the click would send 1 and not 34900.
  o.Track(ThreeItems());
  // The first row starts one pixel into the menu; a click on "Cut" chooses it.
  o.screen.Click(30, 14);
  o.screen.Pump();
  EXPECT_EQ(o.w.log, (Log{"command 34900 0"}));

  o.w.log.clear();
  o.Track(ThreeItems());
  // Nothing is selected at first: the first Down takes "Cut", the second "Snap to grid", the third
  // goes round to "Cut".
  o.screen.Key(VK_DOWN);
  o.screen.Key(VK_DOWN);
  o.screen.Key(VK_DOWN);  // past the separator and the grayed item, round to the first
  o.screen.Key(VK_RETURN);
  o.screen.Pump();
  EXPECT_EQ(o.w.log, (Log{"command 34900 0"}));
}

TEST(UiMenu, AMenuWithoutItemsOpensNothingAndLeavesTheOpenOne) {
  Owner o;
  o.Track(ThreeItems());
  Menu empty;
  empty.CreatePopupMenu();
  // The failed call must not close the menu that is open; its four entries are still there.
  EXPECT_FALSE(empty.TrackPopupMenu(TPM_RIGHTBUTTON, kHeadlessOrigin.x + 20, kHeadlessOrigin.y + 10, &o.w));
  EXPECT_EQ(o.screen.MenuItems().size(), 4u);
}

TEST(UiMenu, AMenuTallerThanTheScreenScrollsToItsLastItem) {
  struct Reach {
    const char* how;
    std::function<void(Owner&, const MenuPopup&)> reach;
  };
  const Reach ways[] = {
      {"keys",
       [](Owner& o, const MenuPopup&) {
         // With nothing selected, Up goes round to the last item and scrolls it into view.
         o.screen.Key(VK_UP);
         o.screen.Key(VK_RETURN);
       }},
      {"wheel",
       [](Owner& o, const MenuPopup& menu) {
         // Far more notches than needed: the scrolling has to stop at the end.
         o.screen.Wheel(-100);
         // ItemRect is empty for a row out of view, so this shows that the scrolling got there.
         // Its points are those Click takes, with no origin to remove.
         const Rect row = menu.ItemRect(127);
         ASSERT_FALSE(row.IsEmpty());
         o.screen.Click(row.left + 5, row.top + 2);
       }},
      {"end arrow",
       [](Owner& o, const MenuPopup& menu) {
         // The arrow lies at the lower edge of a screen 150 high. 200 clicks exceed the 128 items,
         // and those made at the end must neither choose an item nor dismiss the menu.
         for (int i = 0; i < 200; ++i) o.screen.Click(50, 145);
         const Rect row = menu.ItemRect(127);
         ASSERT_FALSE(row.IsEmpty());
         o.screen.Click(row.left + 5, row.top + 2);
       }},
  };
  for (const Reach& way : ways) {
    Owner o;
    o.Track(Numbered(128), 20, 40);
    const MenuPopup* menu = TrackedMenu();
    ASSERT_NE(menu, nullptr);
    // Asked for at 40, the menu moves up and takes the full height.
    EXPECT_EQ((std::pair{menu->Area().top, menu->Area().bottom}), (std::pair{0, 150})) << "kept inside the screen";
    way.reach(o, *menu);
    o.screen.Pump();
    EXPECT_EQ(o.w.log, (Log{"command 128 0"})) << way.how;
  }
}

TEST(UiMenu, TenThousandItemsAndLongTextsAreCutToTheScreen) {
  Owner o(120, 90);
  Menu menu = Numbered(10000);
  // This item sits at position 10000, after the numbered ones. Its text is far wider than the
  // screen and must not widen the popup beyond it.
  menu.AppendMenu(MF_STRING, 1, std::string(100000, 'W'));
  o.Track(menu);
  o.screen.Pump();
  EXPECT_EQ(TrackedMenu()->Area(), (Rect{0, 0, 120, 90}));
  // Goes round to the last item, so its row must have scrolled into view by the check below.
  o.screen.Key(VK_UP);
  o.screen.Pump();
  EXPECT_FALSE(TrackedMenu()->ItemRect(10000).IsEmpty());
}

}  // namespace
