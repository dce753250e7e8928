// The "Multistage Env" panel: its paint into a black bitmap of the window's size with the default
// skin (grid, envelope, sustain mark, zoom icons), its drags, zooming, panning, keys and menu,
// typed segment values, and windows too small to draw in.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/generic_parameter.h"
#include "gui/context_menu.h"
#include "gui/owner_drawn.h"
#include "modules/ui/ctl_env_edit.h"
#include "panel_paint.h"
#include "panel_patch.h"
#include "platform/ui/messages.h"
#include "support/german_locale.h"
#include "support/golden.h"

namespace {

using namespace panel_test;
using platform::gfx::Bitmap;

constexpr std::uint32_t kButtonFace = 0xF0F0F0;

// Drives the panel's handlers directly, without an opened window. The mouse capture is the static
// CVisualOb::CaptureObject, which the tests set and clear by hand because idling depends on it.
class EnvelopePanelTest : public ::testing::Test {
 protected:
  std::shared_ptr<Bitmap> Painted(Point size = kSize) const { return panel_test::Painted(env, size); }

  // Some tests end with the capture still set. The pointer is static and would otherwise outlive
  // the window member it points to and reach the next test.
  void TearDown() override { CVisualOb::CaptureObject = nullptr; }

  // A press and its moves as the owner-drawn window hands them on while it holds the capture.
  void Drag(Point from, const std::vector<Point>& moves, bool release = true) {
    // The capture is set before the press, since OnIdle gives up as soon as the panel's window no
    // longer holds it.
    CVisualOb::CaptureObject = &window;
    env.OnPanelButtonDown(from, kSize);
    for (const Point to : moves) env.OnPanelMouseMove(to, kSize, true);
    // Without the release both the drag and the capture stay active, so that a test can look at
    // the state in between or call Idle.
    if (!release) return;
    env.OnPanelButtonUp();
    CVisualOb::CaptureObject = nullptr;
  }
  // Counts the OnIdle calls that asked for more, stopping at the first that returns false or after
  // `calls` of them, so an endless hold cannot hang the test.
  int Idle(int calls) {
    int made = 0;
    while (made < calls && env.OnIdle()) ++made;
    return made;
  }
  std::string Text() const { return env.GetPatchValueText(-1); }
  // Building the menu also selects the point under `at`, so a call can change the current point.
  std::vector<platform::ui::MenuItem> Menu(Point at) {
    ContextMenu menu;
    env.BuildPanelMenu(menu, at, kSize);
    return menu.Items();
  }

  // The default span of 3 s over 100 pixels makes a pixel 0.03 s, and level 1.0 is 25 pixels above
  // the middle. The default points therefore lie at (3, 0), (13, 5) and (33, 25), the coordinates
  // used throughout these tests.
  static constexpr Point kSize{100, 50};
  // The order of these three members matters: env refers to the patch's panel, and the window is
  // built from env.
  PanelPatch<Ctl_Env_Edit> patch{"Multistage Env"};
  Ctl_Env_Edit& env = *patch.panel;
  CMyOwnerDrawn window{env};  // the panel's owner-drawn window, not opened
};

TEST_F(EnvelopePanelTest, TheDefaultEnvelopeAtItsPreferredSize) {
  ASSERT_EQ(patch.panel->GetPreferredSize(), (Point{100, 50}));
  const auto bitmap = Painted();
  // The line from (13, 5) to (33, 25) falls one pixel per column, so at x 20 it passes y 12.
  const struct {
    const char* what;
    int x, y;
    std::uint32_t colour;
  } pixels[] = {
      {"the level axis", 5, 25, kGrid},
      {"the time axis", 50, 45, kGrid},
      {"the fall after the sustain point", 20, 12, kCurve},
      {"the middle stroke of the S below the sustain square", 13, 13, kCurve},
      {"inside the S", 13, 11, kBlack},
      {"the plus's bar", 78, 3, kBlack},
      {"the minus's glass", 90, 3, kWhite},
      {"the button face beside the handle", 78, 9, kButtonFace},
  };
  for (const auto& p : pixels) EXPECT_EQ(bitmap->Pixel(p.x, p.y), p.colour) << p.what;
}

TEST_F(EnvelopePanelTest, Goldens) {
  EXPECT_TRUE(gfx_test::MatchesGolden(*Painted(), "panel_envelope"));
  // The second picture covers what the first cannot: a larger window and a selected point.
  patch.panel->SelectPoint(1);
  EXPECT_TRUE(gfx_test::MatchesGolden(*Painted({400, 200}), "panel_envelope_wide_current"));
}

TEST_F(EnvelopePanelTest, AHostsGermanLocaleKeepsTheDecimalPoints) {
  const test_support::GermanLocale german;
  if (!german.IsSet()) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  patch.panel->SelectPoint(1);
  // This is the same golden as in the plain run, so a decimal comma from the locale would show as
  // a difference. The locale object has to live until the painting is done.
  EXPECT_TRUE(gfx_test::MatchesGolden(*Painted({400, 200}), "panel_envelope_wide_current"));
}

TEST_F(EnvelopePanelTest, TheCurrentPointAndItsIncomingLineAreWhite) {
  patch.panel->SelectPoint(2);
  const auto bitmap = Painted();
  // With no point selected this pixel of the last segment has the curve's colour, so white here
  // comes from the selection.
  EXPECT_EQ(bitmap->Pixel(20, 12), kWhite);
  EXPECT_EQ(bitmap->Pixel(13, 13), kCurve) << "the sustain point is not current";
}

TEST_F(EnvelopePanelTest, WindowsUnderTwoPixelsGetNothing) {
  for (const Point size : {Point{1, 50}, Point{100, 1}, Point{1, 1}}) {
    const auto bitmap = Painted(size);
    for (int y = 0; y < size.y; ++y) {
      // The bitmap starts out black, so a pixel of another colour means that something was
      // painted.
      for (int x = 0; x < size.x; ++x) ASSERT_EQ(bitmap->Pixel(x, y), kBlack) << size.x << " x " << size.y;
    }
  }
}

// A square reaches three pixels to each side, edges included: (6, 3) still hits the point at (3,
// 0) and (7, 3) does not. The square is not cut off at the window's border, so (0, -3) hits too.
TEST_F(EnvelopePanelTest, HitsAreTheSquaresAroundThePointsFromTheFirst) {
  const struct {
    Point at;
    int hit;
  } cases[] = {{{3, 0}, 0}, {{0, -3}, 0}, {{6, 3}, 0}, {{7, 3}, -1}, {{13, 5}, 1}, {{33, 25}, 2},
               {{36, 28}, 2}, {{29, 25}, -1}, {{60, 40}, -1}};
  for (const auto& c : cases) EXPECT_EQ(env.HitTest(c.at, kSize), c.hit) << c.at.x << "," << c.at.y;
}

TEST_F(EnvelopePanelTest, DraggingTheLastPointWritesTheTextOnRelease) {
  Drag({33, 25}, {{43, 5}}, false);
  EXPECT_EQ(Text(), Ctl_Env_Edit::kDefaultText) << "moves only play the table";
  // The time is taken from the cursor's column, 43 x 0.03 = 1.29, rather than added to the old
  // one, which would give 1.3. The 20 pixels upwards are ignored because the last point's level
  // stays 0.
  EXPECT_FLOAT_EQ(env.GetPoints()[2].time, 1.29f);
  env.OnPanelButtonUp();
  EXPECT_EQ(Text(), "(0.100000,1.000000)S(0.400000,0.800000)(1.290000,0.000000)");
  EXPECT_EQ(env.GetCurrentPoint(), 2);
}

TEST_F(EnvelopePanelTest, MovesWithoutTheCaptureChangeNothing) {
  env.OnPanelButtonDown({33, 25}, kSize);
  // The last argument says whether the capture is held. Without it even a pressed button over a
  // point must not drag.
  env.OnPanelMouseMove({43, 5}, kSize, false);
  env.OnPanelButtonUp();
  EXPECT_FLOAT_EQ(env.GetPoints()[2].time, 1.0f);
}

TEST_F(EnvelopePanelTest, APointHeldAtAnEdgeMovesAndTheViewFollows) {
  const struct {
    const char* name;
    Point from, to;
    float time_after_one_call;
    float offset_after_one_call;
  } cases[] = {
      // Drag step: span 3 x 5 / 100 = 0.15 s per idle call.
      {"right edge", {33, 25}, {95, 25}, 3.0f, -0.15f},
      {"left edge, stopping at the previous point", {13, 5}, {5, 5}, 0.1f, 0.05f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelPatch<Ctl_Env_Edit> fresh{"Multistage Env"};
    Ctl_Env_Edit& panel = *fresh.panel;
    CMyOwnerDrawn holder{panel};
    CVisualOb::CaptureObject = &holder;
    panel.OnPanelButtonDown(c.from, kSize);
    panel.OnPanelMouseMove(c.to, kSize, true);
    // This call is itself the one step that the expected values describe.
    ASSERT_TRUE(panel.OnIdle());
    EXPECT_NEAR(panel.GetPoints()[static_cast<std::size_t>(panel.GetCurrentPoint())].time, c.time_after_one_call, 1e-5);
    EXPECT_NEAR(panel.GetOffset(), c.offset_after_one_call, 1e-5);
    EXPECT_TRUE(panel.OnIdle()) << "keeps idling until the release";
    panel.OnPanelButtonUp();
    EXPECT_FALSE(panel.OnIdle());
    CVisualOb::CaptureObject = nullptr;
  }
}

TEST_F(EnvelopePanelTest, ZoomIconsHeldAreBoundedAndALostCaptureStopsThem) {
  // The minus icon widens the span and the plus icon, pressed further down, narrows it. OnIdle
  // goes on returning true at the limits, so the span is bounded while the hold continues.
  Drag({94, 5}, {}, false);
  EXPECT_EQ(Idle(10000), 10000);
  EXPECT_FLOAT_EQ(env.GetSpan(), 1000.0f);
  env.OnPanelButtonUp();
  Drag({80, 5}, {}, false);
  EXPECT_EQ(Idle(10000), 10000);
  EXPECT_FLOAT_EQ(env.GetSpan(), 0.001f);
  CVisualOb::CaptureObject = nullptr;  // a message box took the mouse
  // Idling ends here although no button-up was delivered, which is the case a lost capture leaves
  // behind.
  EXPECT_EQ(Idle(5), 0);
  const auto bitmap = Painted();  // a narrow span still paints, in bounded time
  EXPECT_EQ(bitmap->Pixel(50, 45), kGrid);
}

TEST_F(EnvelopePanelTest, PanningIsBoundedBothWays) {
  // (60, 40) lies on neither a point nor an icon, so the drag moves the view. Twenty pixels would
  // be 0.6 s, but the limit is 3 x 10 / 100 = 0.3.
  Drag({60, 40}, {{80, 40}});
  EXPECT_FLOAT_EQ(env.GetOffset(), 0.3f) << "at most span x 10 / w";
  Drag({60, 40}, {{-2000000000, 40}});
  EXPECT_FLOAT_EQ(env.GetOffset(), -1003.0f);
  EXPECT_EQ(Text(), Ctl_Env_Edit::kDefaultText) << "panning edits nothing";
  // No pixel is checked: the painting only has to finish with the view this far out.
  Painted();
}

TEST_F(EnvelopePanelTest, KeysChangeTheCurrentPointAndMoveItByAPixel) {
  Drag({3, 0}, {});
  env.OnPanelKeyDown(platform::ui::VK_TAB, 0, kSize);
  // Bit 14 marks a key that was already down. If the repeat counted, point 2 would be selected and
  // the next key would move the wrong point.
  env.OnPanelKeyDown(platform::ui::VK_TAB, 1u << 14, kSize);  // auto-repeat
  env.OnPanelKeyDown(platform::ui::VK_RIGHT, 0, kSize);
  // One pixel to the right is 0.4 + 0.03 = 0.43, and a key's move reaches the text at once.
  EXPECT_EQ(Text(), "(0.100000,1.000000)S(0.430000,0.800000)(1.000000,0.000000)");
  env.OnPanelKeyDown(platform::ui::VK_UP, 0, kSize);
  // One pixel upwards is 1 / 25 = 0.04 of level.
  EXPECT_NEAR(env.GetPoints()[1].level, 0.84f, 1e-6);
  env.OnPanelKeyDown(platform::ui::VK_TAB, 0, kSize);
  env.OnPanelKeyDown(platform::ui::VK_TAB, 0, kSize);
  EXPECT_EQ(env.GetCurrentPoint(), 2) << "no point after the last";
  for (int i = 0; i < 10000; ++i) env.OnPanelKeyDown(platform::ui::VK_RIGHT, 0, kSize);
  // 10000 steps of 0.03 s add 300 s to the 1 s at the start. The wide tolerance allows for the
  // rounding gathered over so many float additions.
  EXPECT_NEAR(env.GetPoints()[2].time, 301.0f, 0.1f);
}

TEST_F(EnvelopePanelTest, TheMenuOnlyOverAPoint) {
  using Items = std::vector<platform::ui::MenuItem>;
  using platform::ui::MF_CHECKED;
  using platform::ui::MF_STRING;
  // The last point gets no "Del Segment", matching the command, which leaves that point in place.
  EXPECT_EQ(Menu({33, 25}), (Items{{MF_STRING, Ctl_Env_Edit::kInsSegment, "Ins Segment"},
                                  {MF_STRING, Ctl_Env_Edit::kSustainSeg, "Sustain Seg"}}));
  EXPECT_EQ(Menu({13, 5}), (Items{{MF_STRING, Ctl_Env_Edit::kDelSegment, "Del Segment"},
                                 {MF_STRING, Ctl_Env_Edit::kInsSegment, "Ins Segment"},
                                 {MF_STRING | MF_CHECKED, Ctl_Env_Edit::kSustainSeg, "Sustain Seg"}}));
  EXPECT_EQ(env.GetCurrentPoint(), 1);
  // Away from the points the menu stays empty and the selection made by the previous call is kept.
  EXPECT_TRUE(Menu({60, 40}).empty());
  EXPECT_EQ(env.GetCurrentPoint(), 1);
}

TEST_F(EnvelopePanelTest, NoInsSegmentAtTheMostPointsATextGives) {
  std::string text;
  for (std::size_t i = 0; i < EnvelopePoints::kMostPoints; ++i) text += "(0.1,0.0)";
  env.SetPatchValueText(-1, text);
  // All the points lie on top of each other at (3, 25). The hit goes to the first of them, which
  // is why "Del Segment" is offered; the last point would not have it.
  const auto items = Menu({3, 25});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, static_cast<unsigned>(Ctl_Env_Edit::kDelSegment));
  // The command is sent without the menu, so the limit has to hold in the command itself and not
  // just in the offered items.
  env.OnMenuCommand(128, Ctl_Env_Edit::kInsSegment);
  EXPECT_EQ(env.GetPoints().size(), EnvelopePoints::kMostPoints);
}

// Finite rates and levels out of range are clamped: rate 5 asks for 0.1 + 5 = 5.1 and gets the
// next point's 1.0, and level 50 V gets 1.0. Values that are not finite, and segments outside
// 0..2, are dropped and leave the text untouched.
TEST_F(EnvelopePanelTest, TypedSegmentValuesAreCheckedAndKept) {
  const std::string infinite = "1e400";  // the text reader's overflow
  const struct {
    const char* name;
    const char* parameter;
    std::string value;
    int current;
    float time, level;  // of point 1 afterwards
    bool written;
  } cases[] = {
      {"rate past the next point", "Segment Rate", "5", 1, 1.0f, 0.8f, true},
      {"rate before the previous point", "Segment Rate", "-5", 1, 0.1f, 0.8f, true},
      {"rate not finite", "Segment Rate", infinite, 1, 0.4f, 0.8f, false},
      {"level above 10 V", "Segment Level", "50", 1, 0.4f, 1.0f, true},
      {"level not finite", "Segment Level", "-" + infinite, 1, 0.4f, 0.8f, false},
      {"segment not finite", "Cur Segment", infinite, 1, 0.4f, 0.8f, false},
      {"segment after the last", "Cur Segment", "3", 1, 0.4f, 0.8f, false},
      {"segment before the first", "Cur Segment", "-1", 1, 0.4f, 0.8f, false},
      {"segment huge", "Cur Segment", "1e300", 1, 0.4f, 0.8f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelPatch<Ctl_Env_Edit> fresh{"Multistage Env"};
    Ctl_Env_Edit& panel = *fresh.panel;
    panel.SelectPoint(1);
    panel.FindParameter(c.parameter, false)->SetValueText(c.value);
    EXPECT_EQ(panel.GetCurrentPoint(), c.current);
    EXPECT_FLOAT_EQ(panel.GetPoints()[1].time, c.time);
    EXPECT_FLOAT_EQ(panel.GetPoints()[1].level, c.level);
    EXPECT_EQ(panel.GetPatchValueText(-1) != Ctl_Env_Edit::kDefaultText, c.written);
  }
  env.SelectPoint(1);
  env.FindParameter("Segment Rate", false)->SetValueText("5");
  // The parameter shows the rate that was kept, 1.0 - 0.1 = 0.9, and not the 5 that was typed.
  EXPECT_NEAR(std::stod(env.FindParameter("Segment Rate", false)->GetValueText()), 0.9, 1e-6);
  // Neighbours out of order, as a stored text may have them.
  env.SetPatchValueText(-1, "(0.500000,1.000000)(0.900000,0.500000)(0.300000,0.000000)");
  env.SelectPoint(1);
  env.FindParameter("Segment Rate", false)->SetValueText("0.05");
  // The limits are crossed here: 0.5 + 0.05 = 0.55 is past the next point at 0.3, which itself
  // lies before the previous one at 0.5. The previous point's limit wins.
  EXPECT_FLOAT_EQ(env.GetPoints()[1].time, 0.5f);
}

TEST_F(EnvelopePanelTest, TinyWindowsIgnoreMouseKeysAndIdle) {
  for (const Point size : {Point{1, 50}, Point{100, 1}}) {
    // The capture is held so that the window's size alone is the reason for ignoring the input. In
    // a window of the usual size (0, 0) would hit the first point.
    CVisualOb::CaptureObject = &window;
    env.OnPanelButtonDown({0, 0}, size);
    env.OnPanelMouseMove({50, 50}, size, true);
    env.OnPanelKeyDown(platform::ui::VK_RIGHT, 0, size);
    // OnIdle is given no size, so it can only stay quiet if the press before it started nothing.
    EXPECT_FALSE(env.OnIdle());
    env.OnPanelButtonUp();
    ContextMenu menu;
    env.BuildPanelMenu(menu, {0, 0}, size);
    EXPECT_TRUE(menu.Items().empty());
  }
  EXPECT_EQ(Text(), Ctl_Env_Edit::kDefaultText);
}

}  // namespace
