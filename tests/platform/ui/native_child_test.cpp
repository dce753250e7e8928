// Real windows of the backend inside the virtual tree: where each is placed after a paint, what
// of it shows under the windows and popups above it, and that only changes go out.

#include "platform/ui/native_child.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tooltip.h"
#include "recording_window.h"

namespace {

using namespace platform::ui;
using namespace ui_test;
using platform::gfx::Region;

// A panel at (20, 10) whose whole client is one tool, so a tip can open over its child.
class TipPanel : public RecordingWindow {
 public:
  ToolTip tip;
  // Every point counts as a hit on the one tool, number 1. The method is const but the tool needs
  // a plain window pointer, hence the cast.
  int OnToolHitTest(Point, ToolInfo* tool) const override {
    tool->window = const_cast<TipPanel*>(this);
    GetClientRect(&tool->rect);
    return 1;
  }
  // The request carries only a character pointer, so the string is put in ToolTipText(), which
  // outlives this call. A local string would leave the pointer dangling.
  bool OnToolTipNeedText(ToolTipNeedText& request) override {
    ToolTipText() = "a tip over the editor";
    request.text = ToolTipText().c_str();
    return true;
  }
  // Replaces the logging of the base class: moves over the panel feed the tip and leave no entry
  // in the log.
  void OnMouseMove(unsigned, Point p) override { tip.RelayEvent(ToolTip::Relay::move, p); }
};

// Three coordinate systems meet in these tests. The panel starts at buffer (20, 10) and the child
// at (10, 20) inside it, so the child's own (0, 0) is buffer (30, 30). Placement rects are in
// buffer coordinates, shown regions in the child's own. The child is declared last and so is
// destroyed first, before its panel and the screen.
class NativeChildTest : public ::testing::Test {
 public:
  NativeChildTest() {
    panel.Create(Solid(platform::gfx::Rgb(200, 200, 200)), WS_VISIBLE, {20, 10, 320, 210}, screen.Root(), 1);
    panel.tip.Create(panel);
    screen.Pump();
  }
  // The default rect is 280 wide and 180 high, the size that Whole() stands for. A failed ASSERT
  // leaves only this helper, and the calling test goes on.
  void MakeChild(const Rect& rect = {10, 20, 290, 200}) {
    ASSERT_TRUE(child.Create(Solid(platform::gfx::Rgb(0, 0, 255)), WS_VISIBLE, rect, panel, 88));
    screen.Pump();
  }
  // The record of the child made last, so a test that makes a second one can no longer reach the
  // first through it. At least one must have been made.
  const NativeChildRecord& Record() { return screen.NativeChildren().children.back(); }
  // The child's own coordinates.
  static Region Whole() { return Region(Rect{0, 0, 280, 180}); }

  HeadlessScreen screen{400, 300};
  TipPanel panel;
  NativeChildWindow child;
};

TEST_F(NativeChildTest, IsMadeWholeAtItsBufferRectAndNothingGoesOutWhileNothingChanges) {
  MakeChild();
  EXPECT_EQ(child.Handle(), 1u);
  EXPECT_EQ(Record().rect, (Rect{30, 30, 310, 210}));
  EXPECT_TRUE(Record().shown.SameArea(Whole()));
  screen.Pump();
  // Being made at the right place is not counted as a placement, and a pump without changes adds
  // none.
  EXPECT_EQ(Record().placements, 0);
  NativeChildWindow second;
  ASSERT_TRUE(second.Create({}, WS_VISIBLE, {0, 0, 5, 5}, panel, 89));
  EXPECT_EQ(second.Handle(), 2u);
}

TEST_F(NativeChildTest, ScrollingItsParentMovesItAndCutsItToTheParentsClient) {
  MakeChild();
  // The child spans buffer x 30 to 310, so 100 to the left gives -70 to 210.
  panel.ScrollWindow(-100, 0);
  screen.Pump();
  EXPECT_EQ(Record().rect, (Rect{-70, 30, 210, 210}));
  // The panel's client starts at buffer x 20, the child's own x 90; it ends at buffer y 210.
  EXPECT_TRUE(Record().shown.SameArea(Region(Rect{90, 0, 280, 180})));
  // This puts the child at buffer y -170 to 10, just above the panel's client, which starts at 10.
  // With nothing left to show, the real window is hidden and keeps its last rect instead of
  // following.
  panel.ScrollWindow(0, -200);
  screen.Pump();
  EXPECT_TRUE(Record().shown.IsEmpty());
  EXPECT_EQ(Record().rect, (Rect{-70, 30, 210, 210}));
  const int placements = Record().placements;
  // Both scrolls are undone in one call, and a single placement brings back the position and the
  // whole region together.
  panel.ScrollWindow(100, 200);
  screen.Pump();
  EXPECT_EQ(Record().placements, placements + 1);
  EXPECT_EQ(Record().rect, (Rect{30, 30, 310, 210}));
  EXPECT_TRUE(Record().shown.SameArea(Whole()));
}

struct PopupCase {
  const char* name;
  // Opens the popup over the child (buffer (30, 30) - (310, 210)); answers its area.
  std::function<Rect(NativeChildTest&)> open;
};

class NativeChildUnderPopup : public NativeChildTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(NativeChildUnderPopup, LosesThePopupsAreaAndGetsItBackWhenItCloses) {
  MakeChild();
  const Rect area = GetParam().open(*this);
  screen.Pump();
  // Guards the test itself: a popup that did not open, or opened beside the child, would make the
  // subtraction below change nothing.
  ASSERT_FALSE(area.Intersect(Record().rect).IsEmpty());
  // The popup's area is in buffer coordinates. Shifting it by the child's corner (30, 30) brings
  // it into the child's own, in which the shown region is given.
  const Region expected = Whole().Subtract(Region(area.Offset(-30, -30)));
  EXPECT_TRUE(Record().shown.SameArea(expected));
  EXPECT_EQ(Record().rect, (Rect{30, 30, 310, 210}));
  for (const auto& popup : screen.Get().Popups()) popup->Close();
  screen.Pump();
  EXPECT_TRUE(Record().shown.SameArea(Whole()));
}

// The last popup in the list is the one just opened. With none open the answer is an empty rect,
// which fails the overlap check in the test.
Rect TopPopup(NativeChildTest& t) {
  const auto& popups = t.screen.Get().Popups();
  return popups.empty() ? Rect{} : popups.back()->Area();
}

INSTANTIATE_TEST_SUITE_P(
    Popups, NativeChildUnderPopup,
    ::testing::Values(
        PopupCase{"Menu",
                  [](NativeChildTest& t) {
                    Menu menu;
                    menu.CreatePopupMenu();
                    menu.AppendMenu(MF_STRING, 1, "First");
                    menu.AppendMenu(MF_STRING, 2, "Second");
                    // Menus are tracked in screen coordinates, so the headless origin is added to
                    // reach buffer (60, 50), a point over the child. The local Menu ends with this
                    // lambda, while its popup has to stay open for the rest of the test.
                    menu.TrackPopupMenu(TPM_LEFTALIGN, kHeadlessOrigin.x + 60, kHeadlessOrigin.y + 50, &t.panel);
                    return TopPopup(t);
                  }},
        PopupCase{"MessageBox",
                  [](NativeChildTest& t) {
                    MessageBox(&t.panel, "over the editor", "Note", MB_OK);
                    return TopPopup(t);
                  }},
        PopupCase{"ToolTip",
                  [](NativeChildTest& t) {
                    // Buffer (25, 15) lies on the panel but left of and above the child, so the
                    // panel gets the move and relays it to the tip. The tip opens only once the
                    // delay has passed on the screen's clock.
                    t.screen.Move(25, 15);
                    t.screen.Step(kToolTipDelay);
                    t.screen.Pump();
                    return TopPopup(t);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativeChildTest, ADialogAboveItCutsItOut) {
  MakeChild();
  Dialog dialog;
  ASSERT_TRUE(dialog.Create(screen.Get(), "Over", {200, 100}));
  dialog.Show([](int) {});
  screen.Pump();
  Rect area;
  dialog.GetWindowRect(&area);
  // GetWindowRect answers in screen coordinates: taking off the origin gives buffer coordinates,
  // and the further 30 the child's own.
  area = area.Offset(-kHeadlessOrigin.x - 30, -kHeadlessOrigin.y - 30);
  EXPECT_TRUE(Record().shown.SameArea(Whole().Subtract(Region(area))));
  dialog.EndDialog(IDOK);
  screen.Pump();
  screen.Pump();
  EXPECT_TRUE(Record().shown.SameArea(Whole()));
}

TEST_F(NativeChildTest, AHiddenAncestorHidesItWhereItIsAndItTakesItsNewPlaceWhenShown) {
  MakeChild();
  panel.ShowWindow(false);
  screen.Pump();
  EXPECT_TRUE(Record().shown.IsEmpty());
  // Hiding costs exactly one placement, and the move of the hidden panel below adds none. Showing
  // it again sends the new place as the second: 50 + 10 = 60 across, 10 + 20 = 30 down.
  EXPECT_EQ(Record().placements, 1);
  panel.MoveWindow({50, 10, 350, 210});
  screen.Pump();
  EXPECT_EQ(Record().placements, 1);
  EXPECT_EQ(Record().rect, (Rect{30, 30, 310, 210}));
  panel.ShowWindow(true);
  screen.Pump();
  EXPECT_EQ(Record().placements, 2);
  EXPECT_EQ(Record().rect, (Rect{60, 30, 340, 210}));
  EXPECT_TRUE(Record().shown.SameArea(Whole()));
}

TEST_F(NativeChildTest, ADestroyedWindowIsHiddenAndItsRealOneGoesWithTheObject) {
  // Held by pointer so that the object can be deleted in mid-test, apart from its virtual window,
  // which goes earlier with the panel.
  auto owned = std::make_unique<NativeChildWindow>();
  ASSERT_TRUE(owned->Create({}, WS_VISIBLE, {10, 20, 110, 80}, panel, 88));
  screen.Pump();
  panel.DestroyWindow();
  screen.Pump();
  EXPECT_TRUE(Record().shown.IsEmpty());
  // Destroying the virtual window only hides the real one. The backend is told to destroy it when
  // the object itself is deleted.
  EXPECT_FALSE(Record().destroyed);
  NativeHandle destroyed = 0;
  screen.NativeChildren().onDestroy = [&](NativeHandle h) { destroyed = h; };
  owned.reset();
  EXPECT_EQ(destroyed, 1u);
  EXPECT_TRUE(Record().destroyed);
  // A pump after the deletion must no longer reach for the object.
  screen.Pump();
}

TEST_F(NativeChildTest, MadeAgainAfterItsWindowWasDestroyedItShowsItsRealWindowAgain) {
  MakeChild();
  child.DestroyWindow();
  screen.Pump();
  EXPECT_TRUE(Record().shown.IsEmpty());
  // The same object takes up its existing real window, so there is still one record and the handle
  // stays 1. The new rect runs to buffer x 340, but the panel ends at 320, which leaves 320 - 60 =
  // 260 of its width.
  ASSERT_TRUE(child.Create({}, WS_VISIBLE, {40, 20, 320, 200}, panel, 88));
  screen.Pump();
  EXPECT_EQ(screen.NativeChildren().children.size(), 1u);
  EXPECT_EQ(child.Handle(), 1u);
  EXPECT_EQ(Record().rect, (Rect{60, 30, 340, 210}));
  EXPECT_TRUE(Record().shown.SameArea(Region(Rect{0, 0, 260, 180}))) << "cut at the panel's right edge";
}

TEST(NativeChild, OneDeletedAfterItsScreenSendsNothing) {
  // Declared outside the block so that it outlives the screen. Its handle must be back to 0 by
  // then, since its destructor has no backend left to call.
  NativeChildWindow child;
  {
    HeadlessScreen screen{100, 100};
    ASSERT_TRUE(child.Create({}, WS_VISIBLE, {0, 0, 10, 10}, screen.Root(), 88));
    screen.Pump();
  }
  EXPECT_EQ(child.Handle(), 0u);
}

// A panel still kept as its screen goes (a deletion put off until after a handler) closes its
// plug-in's content through the backend, which knows whether the host's windows are gone.
TEST(NativeChild, OneKeptByItsScreenClosesThroughTheBackendAsTheScreenGoes) {
  // Outlives the screen because the hook writes to it while the screen is being destroyed.
  NativeHandle destroyed = 0;
  {
    HeadlessScreen screen{100, 100};
    // Keep takes over ownership and hands back a reference to the base type, so the cast restores
    // the type just passed in.
    auto& child = static_cast<NativeChildWindow&>(screen.Get().Keep(std::make_unique<NativeChildWindow>()));
    ASSERT_TRUE(child.Create({}, WS_VISIBLE, {0, 0, 10, 10}, screen.Root(), 88));
    screen.Pump();
    screen.NativeChildren().onDestroy = [&](NativeHandle handle) { destroyed = handle; };
  }
  EXPECT_EQ(destroyed, 1u);
}

// A handle of 0 is how a backend says that it made no real window. Create then has to fail and
// leave nothing linked under the root.
class NoRealWindows : public Backend {
 public:
  void Poll(Screen&) override {}
  void Present(const platform::gfx::Bitmap&, const Region&) override {}
  NativeHandle MakeNativeChild(const Rect&) override { return 0; }
};

TEST(NativeChild, WithoutARealWindowThereIsNoVirtualOneEither) {
  auto screen = Screen::Create(100, 100, {}, std::make_unique<NoRealWindows>(), {}, {});
  NativeChildWindow child;
  EXPECT_FALSE(child.Create({}, WS_VISIBLE, {0, 0, 10, 10}, screen->Root(), 88));
  EXPECT_FALSE(IsWindow(&child));
  EXPECT_TRUE(screen->Root().Children().empty());
}

}  // namespace
