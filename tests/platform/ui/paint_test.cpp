// Composition, the paint cycle, moves and scrolling of the virtual windows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/headless.h"
#include "recording_window.h"
#include "support/golden.h"

namespace {

using namespace platform::ui;
using namespace ui_test;
using platform::gfx::Rgb;

// Pixels read back with red in the high byte and blue in the low one, so Rgb(0, 0, 255) is
// 0x0000FF.
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kRed = 0xFF0000;

// Red is made after blue and lies above it, covering x 40 to 70 and y 30 to 60 of the screen. The
// paint boxes of the first pump are cleared, so those left in a test come from its own changes.
struct Overlap {
  HeadlessScreen screen{120, 90, Solid(Rgb(255, 255, 255))};
  RecordingWindow blue;
  RecordingWindow red;
  RecordingWindow grandchild;

  Overlap() {
    blue.Create(Solid(Rgb(0, 0, 255)), WS_VISIBLE, {10, 10, 70, 60}, screen.Root(), 1);
    red.Create(Solid(Rgb(255, 0, 0)), WS_VISIBLE | WS_CLIPSIBLINGS, {40, 30, 100, 80}, screen.Root(), 2);
    grandchild.Create(Solid(Rgb(0, 160, 0)), WS_VISIBLE | WS_BORDER, {5, 5, 25, 20}, red, 3);
    screen.Pump();
    blue.paintBoxes.clear();
    red.paintBoxes.clear();
  }
};

TEST(UiPaint, OverlappingChildrenComposeAndAMoveRepaintsOnlyTheUncoveredPart) {
  Overlap o;
  EXPECT_TRUE(gfx_test::MatchesGolden(o.screen.Snapshot(), "ui_overlap"));

  o.red.MoveWindow({50, 30, 110, 80});
  o.screen.Pump();
  // Red left (40..50) x (30..80): of blue the strip x 40..50, y 30..60 is uncovered.
  ASSERT_EQ(o.blue.paintBoxes.size(), 1u);
  // Paint boxes are in client coordinates: the strip at (40, 30) to (50, 60) less blue's corner
  // (10, 10).
  EXPECT_EQ(o.blue.paintBoxes[0], (Rect{30, 20, 40, 50}));
  EXPECT_EQ(o.screen.Snapshot().Pixel(45, 40), kBlue);
  // Red left this point too, but blue ends at y 60, so the root's white shows here.
  EXPECT_EQ(o.screen.Snapshot().Pixel(45, 70), 0xFFFFFFu);
  EXPECT_EQ(o.screen.Snapshot().Pixel(52, 40), kRed);
  EXPECT_TRUE(gfx_test::MatchesGolden(o.screen.Snapshot(), "ui_overlap_moved"));
}

TEST(UiPaint, AnInvalidRectPaintsOnceWithinItsClipBox) {
  HeadlessScreen screen(60, 60, Solid(Rgb(255, 255, 255)));
  RecordingWindow w;
  w.Create(Solid(Rgb(0, 0, 255)), WS_VISIBLE, {0, 0, 60, 60}, screen.Root(), 1);
  screen.Pump();
  w.paintBoxes.clear();
  // Paint something the erase would not, to see which pixels the next paint touches.
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) screen.Get().Buffer()->Row(y)[x] = 0x123456;
  }
  const Rect r{10, 10, 20, 20};
  w.InvalidateRect(&r, true);
  screen.Pump();
  // The second pump must paint nothing, since the first one used up the invalid area.
  screen.Pump();
  ASSERT_EQ(w.paintBoxes.size(), 1u);
  EXPECT_EQ(w.paintBoxes[0], r);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      ASSERT_EQ(screen.Snapshot().Pixel(x, y), r.Contains({x, y}) ? kBlue : 0x123456u) << x << "," << y;
    }
  }
}

TEST(UiPaint, NoPaintRunsInsideAnother) {
  struct Nested : RecordingWindow {
    // The box is recorded before the nested request, so a paint running inside this one would add
    // a second entry.
    void OnPaint(PaintDc& dc) override {
      RecordingWindow::OnPaint(dc);
      UpdateWindow();
    }
  } w;
  HeadlessScreen screen(20, 20);
  w.Create({}, WS_VISIBLE, {0, 0, 20, 20}, screen.Root(), 1);
  w.InvalidateRect(nullptr);
  // Paints at once, without a pump. The area still invalid from creation and the one just added go
  // out in a single paint.
  w.UpdateWindow();
  EXPECT_EQ(w.paintBoxes.size(), 1u);
}

TEST(UiPaint, ScrollWindowShiftsTheContentsAndTheChildren) {
  HeadlessScreen screen(300, 300, Solid(Rgb(255, 255, 255)));
  RecordingWindow a;
  RecordingWindow b;
  a.Create(Solid(Rgb(0, 0, 255)), WS_VISIBLE, {10, 10, 40, 40}, screen.Root(), 1);
  b.Create(Solid(Rgb(0, 0, 255)), WS_VISIBLE, {10, 200, 40, 230}, screen.Root(), 2);
  screen.Pump();
  // Marks a pixel that no child covers. It can turn up at y 50 only if the scroll copies the
  // buffer's contents, as it is checked before any repaint.
  screen.Get().Buffer()->Row(150)[5] = 0x00ABCDEF;

  screen.Root().ScrollWindow(0, -100);
  Rect ra;
  Rect rb;
  a.GetWindowRect(&ra);
  b.GetWindowRect(&rb);
  // The headless screen's origin is (1000, 700), so a, scrolled from y 10 to -90, reports 610. A
  // child that leaves the screen keeps its true position.
  EXPECT_EQ(ra, (Rect{1010, 610, 1040, 640}));
  EXPECT_EQ(rb, (Rect{1010, 800, 1040, 830}));
  EXPECT_EQ(screen.Snapshot().Pixel(5, 50), 0x00ABCDEFu);
  // b moved with the pixels, the strip scrolled in is to be painted.
  EXPECT_EQ(screen.Snapshot().Pixel(20, 110), kBlue);
  // Spoils a pixel in the strip y 200 to 300 that the scroll uncovered. It turns white again only
  // if the pump erases that strip.
  screen.Get().Buffer()->Row(250)[150] = 0;
  screen.Pump();
  EXPECT_EQ(screen.Snapshot().Pixel(150, 250), 0xFFFFFFu);
  EXPECT_EQ(screen.Snapshot().Pixel(150, 199), 0xFFFFFFu);
}

TEST(UiPaint, AnActionQueuedInsideHandlersRunsWhenTheOutermostReturnsAfterTheDestructions) {
  // The child's press sends the parent a command, whose handler queues the action.
  struct Nested : RecordingWindow {
    Window* commanded = nullptr;
    std::function<void()> action;
    void OnLButtonDown(unsigned, Point) override { commanded->SendCommand(1, 0, this); }
    void OnCommand(int, int, Window*) override { action(); }
  };
  HeadlessScreen screen(100, 100);
  // On the heap so that the queued action can delete the parent while the test is still running.
  auto parent = std::make_unique<Nested>();
  Nested child;
  parent->Create({}, WS_VISIBLE, {0, 0, 100, 100}, screen.Root(), 1);
  child.Create({}, WS_VISIBLE, {10, 10, 50, 50}, *parent, 2);
  child.commanded = parent.get();
  std::vector<std::string> log;
  parent->action = [&] {
    // Asked of the root, although the handlers running belong to its child and grandchild:
    // InHandler covers the windows below as well.
    log.push_back(screen.Root().InHandler() ? "a handler below the root runs" : "none runs");
    child.DestroyWindow();
    // The parent goes from inside its own handler.
    screen.Get().AfterHandlers([&] {
      log.push_back(IsWindow(&child) ? "before the destruction" : "after the destruction");
      parent.reset();
    });
    // Reached before the queued action runs, so the parent still exists and the entry is "waits".
    log.push_back(parent != nullptr ? "waits" : "ran");
  };
  EXPECT_FALSE(screen.Root().InHandler());
  screen.Click(20, 20);
  EXPECT_EQ(log, (std::vector<std::string>{"a handler below the root runs", "waits", "after the destruction"}));
  EXPECT_TRUE(screen.Root().Children().empty());
  // Outside every handler it runs at once.
  bool ran = false;
  screen.Get().AfterHandlers([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(UiPaint, AWindowThatDestroysItselfOrItsParentInItsHandlerIsSafe) {
  struct Destroyer : RecordingWindow {
    Window* victim = nullptr;
    void OnLButtonDown(unsigned, Point) override {
      victim->DestroyWindow();
      // Still safe to touch: the destruction waits for the handler.
      log.push_back(IsWindow(this) ? "alive" : "dead");
    }
  };
  HeadlessScreen screen(100, 100);
  RecordingWindow parent;
  Destroyer child;
  parent.Create({}, WS_VISIBLE, {0, 0, 100, 100}, screen.Root(), 1);
  child.Create({}, WS_VISIBLE, {10, 10, 50, 50}, parent, 2);
  child.victim = &parent;
  screen.Click(20, 20);
  EXPECT_FALSE(IsWindow(&parent));
  EXPECT_FALSE(IsWindow(&child));
  // The click moves the pointer first: (20, 20) less the child's corner (10, 10) gives the first
  // entry. The second is "dead" because IsWindow is false as soon as DestroyWindow returns, while
  // the object can still write to its log.
  EXPECT_EQ(child.log, (std::vector<std::string>{"move 0 10,10", "dead"}));
  EXPECT_TRUE(screen.Root().Children().empty());
  // Messages to destroyed windows are dropped.
  child.PostCommand(5);
  // The log must keep its two entries: the command posted to the destroyed child is not delivered.
  screen.Pump();
  EXPECT_EQ(child.log.size(), 2u);
}

}  // namespace
