// Tooltips: the delay, the text asked of the owner and copied, wrapping, and what hides a tip.

#include <gtest/gtest.h>

#include "platform/ui/tooltip.h"
#include "recording_window.h"
#include "support/golden.h"

namespace {

using namespace platform::ui;
using namespace ui_test;

// One tool at (10, 10, 60, 40) whose text is the process-wide tooltip text, as the panel keeps it.
class ToolOwner : public RecordingWindow {
 public:
  ToolTip tip;
  std::string next = "Cutoff";

  // Returns -1 where there is no tool. Inside the rectangle it returns 7, the id OnToolTipNeedText
  // checks before it gives a text.
  int OnToolHitTest(Point p, ToolInfo* tool) const override {
    const Rect r{10, 10, 60, 40};
    if (!r.Contains(p)) return -1;
    tool->window = const_cast<ToolOwner*>(this);
    tool->rect = r;
    return 7;
  }
  // The request gets a pointer into the shared string, not a string of its own, so the text holds
  // only until someone next writes ToolTipText().
  bool OnToolTipNeedText(ToolTipNeedText& request) override {
    if (request.tool != 7) return false;
    ToolTipText() = next;
    request.text = ToolTipText().c_str();
    return true;
  }
  // The tip hears of the pointer only through these relays; without them no delay would start.
  void OnMouseMove(unsigned flags, Point p) override {
    tip.RelayEvent(ToolTip::Relay::move, p);
    RecordingWindow::OnMouseMove(flags, p);
  }
  void OnLButtonDown(unsigned flags, Point p) override {
    tip.RelayEvent(ToolTip::Relay::buttonDown, p);
    RecordingWindow::OnLButtonDown(flags, p);
  }
};

// The owner is declared after the screen and so is destroyed before it. It is 200 wide on a screen
// of 240, which leaves a strip at the right where the pointer is off the owner.
struct TipScreen {
  HeadlessScreen screen{240, 160, Solid(platform::gfx::Rgb(255, 255, 255))};
  ToolOwner owner;
  TipScreen() {
    owner.Create(Solid(platform::gfx::Rgb(255, 255, 255)), WS_VISIBLE, {0, 0, 200, 160}, screen.Root(), 1);
    owner.tip.Create(owner);
    owner.tip.SetMaxTipWidth(128);
    screen.Pump();
  }
  void Wait(std::uint32_t ms) {
    screen.Step(ms);
    screen.Pump();
  }
};

TEST(UiToolTip, ShowsTheOwnersTextAfterTheDelayAndCopiesIt) {
  TipScreen t;
  t.screen.Move(20, 20);
  // One millisecond short of the delay shows nothing; the next one brings the tip up.
  t.Wait(kToolTipDelay - 1);
  EXPECT_FALSE(t.owner.tip.Shown());
  t.Wait(1);
  ASSERT_TRUE(t.owner.tip.Shown());
  EXPECT_EQ(t.owner.tip.ShownText(), "Cutoff");
  // Overwrites the string the request pointed into: a tip that kept the pointer would now read the
  // new text.
  ToolTipText() = "changed after";
  EXPECT_EQ(t.owner.tip.ShownText(), "Cutoff");
  EXPECT_TRUE(gfx_test::MatchesGolden(t.screen.Snapshot(), "ui_tooltip"));
  t.Wait(kToolTipShowTime - 1);
  EXPECT_TRUE(t.owner.tip.Shown());
  t.Wait(1);
  EXPECT_FALSE(t.owner.tip.Shown());
  t.screen.Pump();
  // (25, 45) is just below the tool, whose bottom is 40, on the owner's white background.
  EXPECT_EQ(t.screen.Snapshot().Pixel(25, 45), 0xFFFFFFu) << "the tip's pixels are gone";
}

TEST(UiToolTip, APressLeavingOrNoToolHidesOrShowsNothing) {
  struct Case {
    const char* what;
    std::function<void(TipScreen&)> after;
    bool shown;
  };
  const Case cases[] = {
      {"press", [](TipScreen& t) { t.screen.Press(); }, false},
      {"off the tool", [](TipScreen& t) { t.screen.Move(100, 100); }, false},
      {"off the owner", [](TipScreen& t) { t.screen.Move(220, 20); }, false},
      {"pointer gone", [](TipScreen& t) { t.screen.Get().MouseLeave(); }, false},
      {"disabled", [](TipScreen& t) { t.owner.tip.Activate(false); }, false},
      {"moving inside", [](TipScreen& t) { t.screen.Move(30, 30); }, true},
  };
  for (const Case& c : cases) {
    // A fresh screen for each case, so that a press or a deactivated tip doesn't carry over to the
    // next.
    TipScreen t;
    t.screen.Move(20, 20);
    t.Wait(kToolTipDelay);
    ASSERT_TRUE(t.owner.tip.Shown());
    c.after(t);
    t.Wait(1);
    EXPECT_EQ(t.owner.tip.Shown(), c.shown) << c.what;
  }
  // (100, 100) is in the owner but outside its tool, so even four delays bring nothing.
  TipScreen none;
  none.screen.Move(100, 100);
  none.Wait(kToolTipDelay * 4);
  EXPECT_FALSE(none.owner.tip.Shown());
}

TEST(UiToolTip, ALongTextWrapsWithinTheMaximumWidth) {
  TipScreen t;
  t.owner.next = "The cutoff frequency of the filter, in hertz, before the envelope's modulation is added";
  t.screen.Move(20, 20);
  t.Wait(kToolTipDelay);
  // Stops here if nothing wrapped: with no lines the loop below would check nothing.
  ASSERT_GT(t.owner.tip.ShownLines().size(), 1u);
  for (const std::string& line : t.owner.tip.ShownLines()) {
    EXPECT_LE(DefaultGuiFont()->TextExtent(line).cx, 128) << line;
  }
  const Rect area = t.screen.Get().Popups().back()->Area();
  EXPECT_LE(area.right, 240) << "kept inside the screen";
}

TEST(UiToolTip, ATipOutlivesNeitherItsOwnerNorItsScreen) {
  auto screen = std::make_unique<HeadlessScreen>(100, 100);
  auto owner = std::make_unique<ToolOwner>();
  owner->Create({}, WS_VISIBLE, {0, 0, 100, 100}, screen->Root(), 1);
  owner->tip.Create(*owner);
  screen->Move(20, 20);
  // Destroyed while the delay is still running, so the time that then passes finds no window to
  // show a tip for.
  owner->DestroyWindow();
  screen->Step(kToolTipDelay);
  screen->Pump();
  EXPECT_FALSE(owner->tip.Shown());
  ToolTip loose;
  RecordingWindow other;
  other.Create({}, WS_VISIBLE, {0, 0, 10, 10}, screen->Root(), 2);
  loose.Create(other);
  // The screen goes first here, while both tips and their windows are still to be destroyed at the
  // end of the test.
  screen.reset();
  EXPECT_FALSE(loose.Shown());
}

}  // namespace
