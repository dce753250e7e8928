// Painted objects invalidate only what they cover, before and after a change; owner-drawn
// windows hand their messages to the owner in the order the owner relies on.

#include <gtest/gtest.h>

#include "document/notifier.h"
#include "gui/owner_drawn.h"
#include "gui_fixtures.h"
#include "platform/gfx/dc.h"
#include "platform/ui/headless.h"

namespace gui_test {
namespace {

// Notes the moves its windows get.
class Moves : public CPaintObject {
 public:
  void MoveWindowsBy(Point delta) override { moves.push_back(delta); }
  std::vector<Point> moves;
};

TEST(PaintObjectTest, ChangesInvalidateTheUnionOfOldAndNewAndNothingWhileClosed) {
  Group parent;
  parent.Open();
  Group& object = parent.Add<Group>({10, 10, 30, 20});
  Moves& window = object.Add<Moves>({0, 0, 5, 5});
  object.Open();  // its child opens first, then it
  EXPECT_EQ(parent.invalidated, (std::vector<Rect>{{10, 10, 15, 15}, {10, 10, 30, 20}}));
  parent.invalidated.clear();
  object.SetRect({10, 10, 30, 20});
  EXPECT_TRUE(parent.invalidated.empty());
  object.SetRect({15, 10, 35, 20});
  EXPECT_EQ(parent.invalidated, std::vector<Rect>{(Rect{10, 10, 35, 20})});
  EXPECT_EQ(window.moves, std::vector<Point>{(Point{5, 0})});
  parent.invalidated.clear();
  object.InvalidateArea(1, 2, 3, 4);  // in its own coordinates
  EXPECT_EQ(parent.invalidated, std::vector<Rect>{(Rect{16, 12, 18, 14})});

  parent.invalidated.clear();
  object.Close();  // it first, then its child
  EXPECT_EQ(parent.invalidated, (std::vector<Rect>{{15, 10, 35, 20}, {15, 10, 20, 15}}));
  parent.invalidated.clear();
  object.BringToFront();
  object.InvalidateSelf();
  object.OnNotify(nullptr, notify_code::kSelectionChanged, nullptr);
  object.InvalidateArea(0, 0, 1, 1);
  EXPECT_TRUE(parent.invalidated.empty());
}

TEST(PaintObjectTest, ALockedObjectRepaintsOnHighlightNotices) {
  Group parent;
  parent.Open();
  Leaf& leaf = parent.Add<Leaf>({0, 0, 4, 4});
  leaf.Open();
  parent.invalidated.clear();
  leaf.OnNotify(nullptr, notify_code::kLineHighlight, nullptr);
  EXPECT_TRUE(parent.invalidated.empty());
  leaf.SetFlag(visual_flags::kLocked, true);
  leaf.OnNotify(nullptr, notify_code::kLineHighlight, nullptr);
  EXPECT_EQ(parent.invalidated.size(), 1u);
}

// An owner that notes, at each call, what the window had done so far.
class FakeOwner : public hasOwnerDrawn {
 public:
  FakeOwner() : hasOwnerDrawn(&notifier) {}
  void OnLButtonDown(platform::ui::Window& window, unsigned, Point point) override {
    log.push_back("down " + std::to_string(point.x) + "," + std::to_string(point.y) +
                  (CVisualOb::LastClickTime == 777 ? " before the click" : " after the click") +
                  (platform::ui::GetCapture() == &window ? " captured" : " not captured"));
  }
  void OnLButtonUp(platform::ui::Window& window, unsigned, Point) override {
    log.push_back(std::string("up") + (platform::ui::GetCapture() == &window ? " captured" : " released"));
  }
  void OnMouseMove(platform::ui::Window&, unsigned, Point point) override {
    log.push_back("move " + std::to_string(point.x));
  }
  void OnPaint(platform::ui::Window&, platform::gfx::Dc& dc) override {
    log.push_back("paint");
    dc.FillSolidRect(Rect{0, 0, 4, 4}, platform::gfx::Rgb(255, 0, 0));
  }
  Point GetPreferredSize() const override { return {20, 10}; }
  Notifier notifier;
  std::vector<std::string> log;
};

TEST(OwnerDrawnTest, TheOwnerHearsThePressBeforeTheClickAndTheCaptureAndTheReleaseBeforeItGoes) {
  platform::ui::HeadlessScreen screen(100, 60);
  TestWindow panel;
  panel.root = &screen.Root();
  panel.SetRect({0, 0, 100, 60});
  FakeOwner owner;
  CMyOwnerDrawn& window = owner.CreateOwnerDrawnWindow(panel);
  EXPECT_EQ(window.GetFlags() & 0xFFFF, 0x2810u | visual_flags::kTemporary);
  window.SetRect({30, 20, 50, 30});
  panel.Open();
  ASSERT_TRUE(platform::ui::IsWindow(&window));
  EXPECT_EQ(window.GetDlgCtrlID(), 11);
  screen.Pump();
  CVisualOb::LastClickTime = 777;
  screen.Move(35, 25);
  screen.Press();
  screen.Move(40, 25);
  screen.Release();
  screen.Move(41, 25);  // no capture: not passed on
  EXPECT_EQ(owner.log, (std::vector<std::string>{"paint", "down 5,5 before the click not captured", "move 10",
                                                  "up captured"}));
  EXPECT_EQ(CVisualOb::CaptureObject, nullptr);

  // Code 28 erases with the black brush, then the owner paints into the window itself.
  owner.log.clear();
  screen.Get().PaintAll();
  owner.notifier.Notify(notify_code::kProgramDisplay);
  screen.Pump();
  EXPECT_EQ(owner.log, std::vector<std::string>{"paint"});
  EXPECT_EQ(screen.Snapshot().Pixel(31, 21), 0xFF0000u);
  EXPECT_EQ(screen.Snapshot().Pixel(45, 25), 0u);
  panel.Close();  // the temporary window goes with the panel
  EXPECT_FALSE(owner.notifier.HasListener(&window));
}

}  // namespace
}  // namespace gui_test
