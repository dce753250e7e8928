// A window's own scroll bars: range, page and position rules, the client area they take, and the
// codes a press on each part sends.

#include <gtest/gtest.h>

#include "platform/ui/headless.h"
#include "recording_window.h"
#include "support/golden.h"

namespace {

using namespace platform::ui;
using namespace ui_test;
using Log = std::vector<std::string>;

// The mask leaves the position out, so setting this changes the range and page only, though the
// position may then be held to the new limits.
ScrollInfo Range(int min, int max, unsigned page) {
  ScrollInfo info;
  info.mask = SIF_RANGE | SIF_PAGE;
  info.min = min;
  info.max = max;
  info.page = page;
  return info;
}

TEST(UiScrollBar, RangeAndPageDecideTheBarAndHoldThePosition) {
  HeadlessScreen screen(200, 200);
  RecordingWindow w;
  w.Create({}, WS_VISIBLE | WS_VSCROLL, {0, 0, 100, 200}, screen.Root(), 1);
  // The limit is the greatest position the bar can take. With a page it is max - page + 1, so 1000
  // - 250 + 1 = 751, and without one it is max itself. A range that the page fills, like 0 to 99
  // with page 100, leaves nothing to scroll and hides the bar.
  struct Case {
    int min, max;
    unsigned page;
    bool shown;
    int limit;
  };
  for (const Case c : {Case{0, 1000, 250, true, 751}, Case{0, 99, 100, false, 0}, Case{0, 100, 100, true, 1},
                       Case{5, 5, 0, false, 5}, Case{0, 10, 0, true, 10}}) {
    w.SetScrollInfo(SB_VERT, Range(c.min, c.max, c.page));
    Rect client;
    w.GetClientRect(&client);
    EXPECT_EQ(w.ScrollBarShown(SB_VERT), c.shown) << c.max << " page " << c.page;
    // A hidden bar gives its 17 pixels back to the client, so the width changes between 83 and
    // 100.
    EXPECT_EQ(client.right, c.shown ? 100 - kScrollBarSize : 100);
    EXPECT_EQ(w.GetScrollLimit(SB_VERT), c.limit);
    // 900 is above the limit in each case and -7 below each minimum, so both ends of the clamp are
    // tried.
    w.SetScrollPos(SB_VERT, 900);
    EXPECT_EQ(w.GetScrollPos(SB_VERT), std::max(c.min, std::min(900, c.limit)));
    w.SetScrollPos(SB_VERT, -7);
    EXPECT_EQ(w.GetScrollPos(SB_VERT), c.min);
  }
  int min = 0;
  int max = 0;
  w.SetScrollRange(SB_HORZ, 3, 40);
  w.GetScrollRange(SB_HORZ, &min, &max);
  EXPECT_EQ((std::pair{min, max}), (std::pair{3, 40}));
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
}

// The vertical bar has 166 pixels of track between its arrows. The thumb takes 250 of 1001 units,
// about 41 pixels, which leaves it 125 pixels of travel for the positions 0 to 751.
struct ScrolledWindow {
  HeadlessScreen screen{200, 200};
  RecordingWindow w;
  ScrolledWindow() {
    w.Create({}, WS_VISIBLE | WS_VSCROLL, {0, 0, 100, 200}, screen.Root(), 1);
    w.SetScrollInfo(SB_VERT, Range(0, 1000, 250));
    screen.Pump();
  }
};

TEST(UiScrollBar, ArrowsAndTrackSendTheirCodesAndRepeatWhileHeld) {
  struct Case {
    int y;
    int code;
  };
  // The bar is x 83..100: arrows y 0..17 and 183..200, the thumb at the top y 17..58.
  for (const Case c : {Case{190, SB_LINEDOWN}, Case{5, SB_LINEUP}, Case{100, SB_PAGEDOWN}}) {
    ScrolledWindow t;
    t.screen.Move(90, c.y);
    t.screen.Press();
    const std::string code = "vscroll " + std::to_string(c.code) + " 0";
    EXPECT_EQ(t.w.log, (Log{code}));
    // Pairs of a time step and the count of entries after it. The first repeat comes 400 ms after
    // the press and the next ones 50 ms apart: at 399 one entry, at 400 two, at 449 still two, at
    // 450 three, at 500 four.
    const std::pair<std::uint32_t, std::size_t> steps[] = {{399, 1}, {1, 2}, {49, 2}, {1, 3}, {50, 4}};
    for (const auto& [step, count] : steps) {
      t.screen.Step(step);
      t.screen.Pump();
      EXPECT_EQ(t.w.log.size(), count) << c.y << " at " << t.screen.Now();
    }
    t.screen.Release();
    EXPECT_EQ(t.w.log.back(), "vscroll 8 0");
    // The layer moves nothing itself.
    EXPECT_EQ(t.w.GetScrollPos(SB_VERT), 0);
  }
}

TEST(UiScrollBar, ADraggedThumbTracksThePointerAndEndsWithItsPosition) {
  ScrolledWindow t;
  t.screen.Move(90, 30);
  t.screen.Press();
  // The pointer is 50 pixels below the press, so the position is 50 * 751 / 125 = 300.4, sent as
  // 300. The later move to y 1000 is held at the limit, 751.
  t.screen.Move(90, 80);
  t.screen.Move(150, 80);  // sideways: the same position, nothing new
  t.screen.Move(90, 1000);
  t.screen.Release();
  // Code 5 is the thumb being tracked, 4 its final position and 8 the end of scrolling.
  EXPECT_EQ(t.w.log, (Log{"vscroll 5 300", "vscroll 5 751", "vscroll 4 751", "vscroll 8 0"}));
  EXPECT_EQ(t.w.GetScrollPos(SB_VERT), 0);
}

TEST(UiScrollBar, AThumbDraggedFarSidewaysGoesBackUntilThePointerComesNear) {
  struct Move {
    int x, y;
    Log sent;
  };
  // The bar is x 83..100; the drag counts up to four bar widths beside it on either side.
  const Move moves[] = {
      {90, 80, {"vscroll 5 300"}}, {167, 80, {}},  {168, 80, {"vscroll 5 0"}}, {168, 120, {}},
      {167, 120, {"vscroll 5 541"}}, {14, 120, {"vscroll 5 0"}}, {15, 80, {"vscroll 5 300"}}, {14, 80, {"vscroll 5 0"}},
  };
  ScrolledWindow t;
  t.screen.Move(90, 30);
  t.screen.Press();
  for (const Move& m : moves) {
    // Cleared before each move, so an empty list means that this move sent nothing. The position
    // is sent only when it differs from the last one.
    t.w.log.clear();
    // Four widths are 68 pixels, so the drag counts from x 83 - 68 = 15 up to, but not including,
    // 100 + 68 = 168. Outside that the thumb returns to its start, 0. At y 120 the pointer is 90
    // below the press: 90 * 751 / 125 = 540.7, sent as 541.
    t.screen.Move(m.x, m.y);
    EXPECT_EQ(t.w.log, m.sent) << m.x << "," << m.y;
  }
  t.w.log.clear();
  t.screen.Release();
  EXPECT_EQ(t.w.log, (Log{"vscroll 4 0", "vscroll 8 0"})) << "released far away: the position of the start";

  // The recording window does not log horizontal scrolls, so this adds them in the same form.
  struct Across : RecordingWindow {
    void OnHScroll(int code, int position, Window* /*bar*/) override {
      log.push_back("hscroll " + std::to_string(code) + " " + std::to_string(position));
    }
  };
  // A bottom bar (y 83..100) measures sideways along y.
  HeadlessScreen screen(200, 200);
  Across h;
  h.Create({}, WS_VISIBLE | WS_HSCROLL, {0, 0, 200, 100}, screen.Root(), 2);
  h.SetScrollInfo(SB_HORZ, Range(0, 1000, 250));
  screen.Pump();
  ASSERT_EQ(h.ScrollBarRect(SB_HORZ).top, 83);
  screen.Move(30, 90);
  screen.Press();
  // The first point is off the bar but within reach and at the same x, so it sends nothing. Then y
  // 168 and 14 are just out of reach and y 15 just within it, the same limits as for the vertical
  // bar.
  for (const Point p : {Point{30, 150}, Point{80, 150}, Point{80, 168}, Point{80, 15}, Point{80, 14}}) {
    screen.Move(p.x, p.y);
  }
  screen.Release();
  EXPECT_EQ(h.log, (Log{"hscroll 5 300", "hscroll 5 0", "hscroll 5 300", "hscroll 5 0", "hscroll 4 0", "hscroll 8 0"}));
}

TEST(UiScrollBar, BothBarsDrawAsTheGolden) {
  HeadlessScreen screen(120, 90, Solid(platform::gfx::Rgb(255, 255, 255)));
  RecordingWindow w;
  w.Create(Solid(platform::gfx::Rgb(0, 0, 255)), WS_VISIBLE | WS_BORDER, {10, 10, 110, 80}, screen.Root(), 1);
  // Neither scroll style is given at creation, so the bars come from the ranges alone. Position 30
  // is within the limit 100 - 40 + 1 = 61 and puts the thumb partway down.
  w.SetScrollInfo(SB_VERT, Range(0, 100, 40));
  w.SetScrollInfo(SB_HORZ, Range(0, 10, 0));
  w.SetScrollPos(SB_VERT, 30);
  screen.Pump();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "ui_scroll_bars"));
}

}  // namespace
