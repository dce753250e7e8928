// Control frames and the groups of a container's controls: a frame's size with and without a
// widget, a sub-container's controls fitted and scrolled to their top-left child (painted there:
// the golden), the tab order, refits on a child's move, and which options and view kinds make
// a container add its controls.
#include <gtest/gtest.h>

#include "gui/control_frames.h"
#include "gui/panel_fixtures.h"
#include "platform/ui/messages.h"
#include "support/golden.h"
#include "support/recording_visual_factory.h"

namespace {

using gui_test::PanelFixture;
using gui_test::Sized;
using gui_test::StandIn;

// A control object whose inner visual is a widget of the size.
struct Widgeted : StandIn {
  // A `widget` of {0, 0} stands for a control without a widget.
  Widgeted(Rect rect, Point widget) : StandIn(rect), widget(widget) {}
  void AddInnerVisuals(CVisualOb& frame) override {
    // Only the width is tested: with 0 the frame gets no child, which is the case `bare` below
    // relies on.
    if (widget.x > 0) frame.AddChild(new Sized(widget), false);
  }
  Point widget;
};

// The option is set before any window is built, so the panel that later holds this container finds
// it on and adds the controls.
std::unique_ptr<CContainer> ContainerWithControlsOnPanel() {
  std::unique_ptr<CContainer> sub(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
  sub->GetPlug("Controls on Panel")->SetValueText("1");
  return sub;
}

TEST(ControlFrameTest, TakesItsWidgetsSizeAndGrowsItsGroup) {
  PanelFixture panel;
  Widgeted bare({5, 5, 6, 6}, {0, 0});
  panel.root.AddChild(new control_frame2(bare), false);
  panel.root.Open();
  // Without a widget the frame falls back to 20 by 20 and keeps its top left: the 1 by 1 rect at
  // 5,5 ends at 25,25. The size is written back to the control's own rect.
  EXPECT_EQ(bare.rect, (Rect{5, 5, 25, 25}));

  Widgeted control({10, 10, 11, 11}, {64, 32});
  control_group_auto_size group(panel.container);
  auto* frame = new control_frame2(control);
  group.AddChild(frame, false);
  group.Open();
  // The widget's size replaces the 1 by 1 rect from the same corner: 10 + 64 = 74 and 10 + 32 =
  // 42.
  EXPECT_EQ(control.rect, (Rect{10, 10, 74, 42}));
  EXPECT_EQ(group.GetRect(), (Rect{0, 0, 64, 32}));
  EXPECT_EQ(group.GetScrollOrigin(), (Point{10, 10}));
  // No call to the group follows: the control's move to 0,0 must reach it through the frame, and
  // the scroll origin follows from 10,10 to 0,0.
  control.SetViewRect(128, {0, 0, 64, 32});  // a rect notice from the child's object refits
  EXPECT_EQ(group.GetScrollOrigin(), (Point{0, 0}));
  group.Close();
}

TEST(ControlFrameTest, ASubContainersControlsSitInItsFrame) {
  PanelFixture panel;
  std::unique_ptr<CContainer> owned = ContainerWithControlsOnPanel();
  // Taken before ownership moves to the panel's container, since `owned` is empty afterwards.
  CContainer& sub = *owned;
  sub.SetViewRect(128, {200, 20, 220, 40});
  // The two rects span {30, 40, 150, 110}, so the sub-container's frame must become 120 by 70. At
  // 200,20 that gives {200, 20, 320, 90}, whatever size was set above.
  for (const Rect r : {Rect{30, 40, 50, 60}, Rect{130, 90, 150, 110}}) {
    auto standIn = std::make_unique<StandIn>(r);
    standIn->colour = platform::gfx::Rgb(200, 60, 40);
    sub.AddChild(std::move(standIn));
  }
  panel.container.AddChild(std::move(owned));
  panel.root.SetFlag(visual_flags::kNoScrollDecorator, true);
  panel.container.BuildWindow(&panel.root);
  panel.root.children.front()->SetRect({0, 0, 400, 200});
  panel.root.Open();
  EXPECT_EQ(sub.GetViewRect(128), (Rect{200, 20, 320, 90}));
  panel.screen.Get().PaintAll();
  // The child at 30,40 is scrolled to the frame's corner, so its colour starts exactly at 200,20
  // and the pixel to the left must differ.
  EXPECT_EQ(panel.screen.Snapshot().Pixel(200, 20), platform::gfx::PixelOf(platform::gfx::Rgb(200, 60, 40)));
  EXPECT_EQ(panel.screen.Snapshot().Pixel(199, 20) == panel.screen.Snapshot().Pixel(200, 20), false);
  EXPECT_TRUE(gfx_test::MatchesGolden(panel.screen.Snapshot(), "control_frames"));
}

// The orders 4, 1, 7 are deliberately not in the order of adding: the lowest belongs to
// `children[1]` and the highest to `children[2]`, so picking by position would fail.
TEST(ControlFrameTest, TabOrderChoosesTheFirstAndWithShiftTheLast) {
  PanelFixture panel;
  control_group group(panel.container);
  std::vector<Sized*> children;
  for (const int order : {4, 1, 7}) {
    auto* child = new Sized;
    child->SetTabOrder(order);
    group.AddChild(child, false);
    children.push_back(child);
  }
  group.TakeFocus();
  EXPECT_EQ(CVisualOb::FocusObject, children[1]);
  // `TakeFocus` has no argument for the direction; it goes by the state of the Shift key, which
  // therefore has to be released again below.
  panel.screen.KeyDown(platform::ui::VK_SHIFT);
  group.TakeFocus();
  EXPECT_EQ(CVisualOb::FocusObject, children[2]);
  panel.screen.KeyUp(platform::ui::VK_SHIFT);
  // The focus pointer is static and would outlast the group and its children, so it is cleared
  // while they still exist.
  CVisualOb::FocusObject = nullptr;
}

// Each option counts in one view kind only: "Controls on Panel" in 128 and "Controls on Module" in
// 256. With neither option set nothing is added in either.
TEST(ContainerControlsTest, OptionsAndViewKinds) {
  const struct {
    const char* option;
    int viewKind;
    bool added;
  } cases[] = {
      {"Controls on Panel", 128, true},   {"Controls on Panel", 256, false}, {"Controls on Module", 256, true},
      {"Controls on Module", 128, false}, {nullptr, 128, false},            {nullptr, 256, false},
  };
  for (const auto& c : cases) {
    // A new factory for each case, so `made` holds only what this case built. The entry searched
    // for below contains the container's name, hence the `SetName`.
    engine_test::RecordingVisualFactory visuals;
    visuals.viewKind = c.viewKind;
    std::unique_ptr<CContainer> container(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
    container->SetName("Sub");
    if (c.option != nullptr) container->GetPlug(c.option)->SetValueText("1");
    gui_test::Group frame;
    container->AddInnerVisuals(frame);
    const bool added = std::find(visuals.made.begin(), visuals.made.end(), "controls of Sub") != visuals.made.end();
    EXPECT_EQ(added, c.added) << (c.option != nullptr ? c.option : "none") << " in " << c.viewKind;
  }
  // In these two view kinds building the container's window must create no visual at all, not just
  // no controls.
  for (const int viewKind : {512, 2048}) {
    engine_test::RecordingVisualFactory visuals;
    visuals.viewKind = viewKind;
    CContainer container;
    gui_test::Group parent;
    container.BuildWindow(&parent);
    EXPECT_TRUE(visuals.made.empty()) << viewKind;
  }
}

}  // namespace
