// The scroll decorator around a container's view: its bars for content wider or taller than it,
// line, page and wheel steps with their bounds, the stored position pulled back into range and
// handed to the container, clicks, menus and their commands mapped into the scrolled content,
// the Space key, and the golden of a scrolled panel with its bars.
#include <gtest/gtest.h>

#include "gui/panel_fixtures.h"
#include "gui/panel_group.h"
#include "gui/scroll_decorator.h"
#include "platform/ui/messages.h"
#include "support/golden.h"

namespace {

using gui_test::PanelFixture;
using gui_test::StandIn;
using platform::ui::SB_HORZ;
using platform::ui::SB_VERT;

struct ScrollDecoratorTest : testing::Test, PanelFixture {
  // Each test fills the container or stores a scroll position before calling this. The cast to a
  // reference throws if the first child of the root is not a ScrollDecorator, and the 300 x 200
  // size that the expected numbers rest on is set before Open.
  ScrollDecorator& Build() {
    container.BuildWindow(&root);
    auto& decorator = dynamic_cast<ScrollDecorator&>(*root.children.front());
    decorator.SetRect({0, 0, 300, 200});
    root.Open();
    return decorator;
  }
  // The defaulted comparison lets one check cover a bar's range, page, furthest position and
  // visibility together, so a change to any of them fails.
  struct Bar {
    int min, max;
    unsigned page;
    int limit;
    bool shown;
    bool operator==(const Bar&) const = default;
  };
  static Bar BarOf(const ScrollDecorator& d, int bar) {
    platform::ui::ScrollInfo info;
    d.GetScrollInfo(bar, &info);
    return {info.min, info.max, info.page, d.GetScrollLimit(bar), d.ScrollBarShown(bar)};
  }
};

TEST_F(ScrollDecoratorTest, AWideContentScrollsSideways) {
  Add({600, 100, 700, 150});
  ScrollDecorator& d = Build();
  EXPECT_EQ(d.GetScrollMode(), 0);
  // The content reaches x = 700 and 300 of it show, so the limit is 700 - 300 + 1 = 401, which is
  // also max - page + 1 = 500 - 100 + 1.
  EXPECT_EQ(BarOf(d, SB_HORZ), (Bar{0, 500, 100, 401, true}));
  EXPECT_EQ(BarOf(d, SB_VERT), (Bar{0, 0, 0, 0, false})) << "content that fits: no bar, no negative page";
  d.ScrollBy(SB_HORZ, platform::ui::SB_LINEDOWN, 0);
  EXPECT_EQ(d.GetScrollOrigin(), (Point{10, 0}));
  // A line moves by 10 and a page by 99, one less than the page of 100, hence 10 + 99 = 109.
  d.ScrollBy(SB_HORZ, platform::ui::SB_PAGEDOWN, 0);
  EXPECT_EQ(d.GetScrollOrigin(), (Point{109, 0}));
  EXPECT_FALSE(d.OnMouseWheel(0, -120, {})) << "no step when the bounds cross: the parent gets the wheel";
  EXPECT_EQ(d.GetScrollOrigin(), (Point{109, 0}));
  EXPECT_EQ(container.GetWindowScroll(128), (Point{109, 0}));
}

TEST_F(ScrollDecoratorTest, ATallContentScrollsWithTheWheelAndTheBar) {
  Add({200, 800, 260, 900});
  ScrollDecorator& d = Build();
  EXPECT_EQ(BarOf(d, SB_VERT), (Bar{0, 875, 175, 701, true}));
  EXPECT_FALSE(BarOf(d, SB_HORZ).shown);
  std::vector<int> positions;
  for (int notch = 0; notch < 7; ++notch) {
    d.OnMouseWheel(0, -120, {});
    positions.push_back(d.GetScrollOrigin().y);
  }
  // Each notch moves 120, but the wheel stops at 700, one short of the limit. The line steps below
  // still reach 701 = 900 - 200 + 1.
  EXPECT_EQ(positions, (std::vector<int>{120, 240, 360, 480, 600, 700, 700}));
  d.ScrollBy(SB_VERT, platform::ui::SB_LINEDOWN, 0);
  EXPECT_EQ(d.GetScrollOrigin().y, 701);
  d.ScrollBy(SB_VERT, platform::ui::SB_LINEDOWN, 0);
  EXPECT_EQ(d.GetScrollOrigin().y, 701) << "held at the limit";
  EXPECT_EQ(container.GetWindowScroll(128), (Point{0, 701}));
  // A thumb position is absolute: it replaces 701 rather than adding to it.
  d.ScrollBy(SB_VERT, platform::ui::SB_THUMBTRACK, 5);
  EXPECT_EQ(d.GetScrollOrigin().y, 5);
}

TEST_F(ScrollDecoratorTest, AStoredPositionIsPulledIntoRange) {
  container.SetWindowScroll(128, {-5, 9000});
  ScrollDecorator& d = Build();
  // The negative x becomes 0. Both bars show here, so 17 of the 200 rows are lost to one: 6000 -
  // (200 - 17) + 1 = 5818.
  EXPECT_EQ(d.GetScrollOrigin(), (Point{0, 5818})) << "a panel view prefers 6000 x 6000";
  EXPECT_EQ(container.GetWindowScroll(128), (Point{0, 5818}));
  EXPECT_EQ(d.GetPreferredSize(), (Point{17, 17})) << "room for the bars";
}

TEST_F(ScrollDecoratorTest, ClicksMenusAndKeysReachTheScrolledContent) {
  StandIn& target = Add({0, 100, 50, 150});
  // This child makes the content 900 tall; without it there would not be enough below the view to
  // scroll to 120.
  Add({0, 800, 10, 900});
  ScrollDecorator& d = Build();
  d.ScrollTo(0, 120);
  screen.Click(10, 10);
  ASSERT_NE(target.made, nullptr);
  // The click at y = 10 is content row 10 + 120 = 130, and the target starts at 100, so it sees
  // 30.
  EXPECT_EQ(target.made->log, std::vector<std::string>{"down 10,30"});
  screen.Click(10, 10, platform::ui::MouseButton::right);
  ASSERT_TRUE(screen.ChooseMenuItem(34915));
  screen.Pump();
  EXPECT_EQ(target.made->log, (std::vector<std::string>{"down 10,30", "menu 10,30", "command 34915 at 10,30"}));

  CVisualOb::FocusObject = target.made;
  // Space goes to the application's toggle and not to the focused object, while any other
  // character, like the 'a' below, reaches the focus.
  d.OnChar(' ', 1, 0);
  d.OnChar('a', 1, 0);
  EXPECT_EQ(document.application.toggles, 1);
  EXPECT_EQ(target.made->log.back(), "char 97");
  // The focus pointer is process-wide and would outlast this test's objects.
  CVisualOb::FocusObject = nullptr;
}

TEST_F(ScrollDecoratorTest, AScrolledPanelWithItsBars) {
  auto group = std::make_unique<CPanelBox2>(nullptr);
  group->SetName("Scrolled");
  group->SetViewRect(128, {20, 20, 250, 150});
  container.AddChild(std::move(group));
  ScrollDecorator& d = Build();
  d.ScrollTo(12, 6);
  d.UpdateScrollBars();  // scrolled: the bars take the view's whole size
  screen.Get().PaintAll();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "scroll_decorator"));
}

}  // namespace
