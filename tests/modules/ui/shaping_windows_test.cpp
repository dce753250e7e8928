// The shaping panels on their owner-drawn windows of a headless panel: presses, moves, keys, the
// right-click menu and idle calls as the window hands them on, the boxes' edit fields, and the
// pixels the window shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/layout_groups.h"
#include "modules/ui/ctl_env_edit.h"
#include "modules/ui/ctl_wave_shape.h"
#include "modules/ui/ctl_wave_shape2.h"
#include "panel_paint.h"
#include "panel_patch.h"
#include "panel_screens.h"
#include "platform/ui/messages.h"
#include "support/golden.h"
#include "widgets/param_controls.h"
#include "widgets/text_label.h"

namespace panel_test {
namespace {

using platform::ui::MouseButton;

// A press at from, a move to each point, then the release, all on the screen.
void Drag(platform::ui::HeadlessScreen& screen, Point from, const std::vector<Point>& moves, bool release = true) {
  // Moves to the start first, because the press takes no position of its own and lands wherever
  // the pointer is.
  screen.Move(from.x, from.y);
  screen.Press();
  for (const Point to : moves) screen.Move(to.x, to.y);
  // Without the release the button stays down, so a test can look at the state in mid-drag and
  // must end the drag itself.
  if (release) screen.Release();
}

// The pixels of the rect that are (or, with other, are not) of that colour.
int Count(const platform::gfx::Bitmap& bitmap, const Rect& r, std::uint32_t colour, bool other = false) {
  int found = 0;
  // The right and bottom edges are exclusive: {0, 0, 30, 8} covers 240 pixels, columns 0 to 29 and
  // rows 0 to 7.
  for (auto y = r.top; y < r.bottom; ++y) {
    for (auto x = r.left; x < r.right; ++x) {
      found += (bitmap.Pixel(static_cast<int>(x), static_cast<int>(y)) == colour) != other ? 1 : 0;
    }
  }
  return found;
}

std::vector<std::string> Texts(const std::vector<platform::ui::MenuItem>& items) {
  std::vector<std::string> texts;
  for (const auto& item : items) texts.push_back(item.text);
  return texts;
}

class EnvelopeWindowTest : public ::testing::Test {
 protected:
  std::string Text() const { return env.GetPatchValueText(-1); }
  int Idle(int calls) {
    // Stops at the first OnIdle that returns false and does not count it, so a result equal to
    // calls means that they all returned true, and 0 means that there was nothing left to do.
    int made = 0;
    while (made < calls && env.OnIdle()) ++made;
    return made;
  }

  // The order of these members matters: env refers into patch, the window is built on env, and
  // screen refers into shown. They are destroyed in reverse, so the window goes before the panel
  // it shows.
  PanelPatch<Ctl_Env_Edit> patch{"Multistage Env"};
  Ctl_Env_Edit& env = *patch.panel;
  OwnerDrawnScreen shown{env, {0, 0, 100, 50}};
  platform::ui::HeadlessScreen& screen = shown.screen;
};

TEST_F(EnvelopeWindowTest, TheWindowShowsTheDefaultEnvelope) {
  const auto shot = shown.Shot();
  const struct {
    // The view is 3 s wide on 100 pixels, 0.03 s each, with level 1 at row 0 and level 0 at row
    // 25. The points at 0.4 s, level 0.8 and at 1 s, level 0 thus lie near (13, 5) and (33, 25),
    // and the line between them crosses column 20 at about row 12.
    int x, y;
    std::uint32_t pixel;
  } pixels[] = {{5, 25, kGrid},  {50, 45, kGrid},     {20, 12, kCurve},     {13, 13, kCurve}, {13, 11, kBlack},
                {78, 3, kBlack}, {90, 3, kWhite},     {78, 9, 0xF0F0F0}};
  for (const auto& p : pixels) EXPECT_EQ(shot->Pixel(p.x, p.y), p.pixel) << p.x << "," << p.y;
  EXPECT_TRUE(gfx_test::MatchesGolden(*shot, "panel_envelope")) << "as the panel paints into a bitmap";
}

TEST_F(EnvelopeWindowTest, ADragWritesTheTextOnReleaseAndMovesWithoutTheButtonDoNothing) {
  // The pointer passes over the last point with no button down, so neither move may pick it up.
  screen.Move(33, 25);
  screen.Move(60, 5);
  EXPECT_EQ(Text(), Ctl_Env_Edit::kDefaultText);
  Drag(screen, {33, 25}, {{43, 5}}, false);
  EXPECT_EQ(Text(), Ctl_Env_Edit::kDefaultText) << "played while dragged, written on release";
  screen.Release();
  // The new time comes from the pointer's column: 43 * 3 s / 100 = 1.29 s. The pointer also rose
  // to row 5, yet the last point keeps level 0.
  EXPECT_EQ(Text(), "(0.100000,1.000000)S(0.400000,0.800000)(1.290000,0.000000)");
  screen.Move(70, 25);
  EXPECT_EQ(Text(), "(0.100000,1.000000)S(0.400000,0.800000)(1.290000,0.000000)");
}

TEST_F(EnvelopeWindowTest, KeysAfterAClickMoveTheCurrentPoint) {
  using namespace platform::ui;
  screen.Click(3, 1);  // the first point
  ASSERT_EQ(env.GetCurrentPoint(), 0);
  screen.Key(VK_TAB);
  screen.Key(VK_RIGHT, 3);  // the repeats are ignored
  // Tab went on from point 0 to point 1, and the arrow moved that one by a single pixel's worth of
  // time, 0.03 s, from 0.4 to 0.43.
  EXPECT_EQ(Text(), "(0.100000,1.000000)S(0.430000,0.800000)(1.000000,0.000000)");
  const struct {
    unsigned modifier;
    int current;
  } backs[] = {{VK_SHIFT, 0}, {0, 1}, {VK_CONTROL, 0}};
  for (const auto& b : backs) {
    if (b.modifier != 0) screen.KeyDown(b.modifier);
    screen.Key(VK_TAB);
    if (b.modifier != 0) screen.KeyUp(b.modifier);
    EXPECT_EQ(env.GetCurrentPoint(), b.current) << b.modifier;
  }
}

TEST_F(EnvelopeWindowTest, HeldZoomIconsZoomOnIdleUntilTheReleaseOrALostCapture) {
  patch.document.idleAtOnce = true;  // the first call comes inside the press
  Drag(screen, {94, 5}, {}, false);
  EXPECT_FLOAT_EQ(env.GetSpan(), 3.3f) << "zoomed out once at the press";
  EXPECT_EQ(Idle(10000), 10000) << "the window holds the capture";
  // The calls are far more than the span needs to reach its upper limit of 1000 s, so the count
  // above also shows that OnIdle still returns true while the limit holds the span.
  EXPECT_FLOAT_EQ(env.GetSpan(), 1000.0f);
  screen.Release();
  EXPECT_EQ(Idle(1), 0);

  Drag(screen, {80, 5}, {}, false);
  EXPECT_EQ(Idle(3), 3);
  // The button is still down here, so only the change of capture can stop the idle calls.
  CVisualOb::CaptureObject = &shown.panel;  // another visual took the capture, without a release
  EXPECT_EQ(Idle(1), 0);
  screen.Release();

  Drag(screen, {80, 5}, {}, false);
  shown.panel.SetCapture();  // the system capture goes elsewhere
  EXPECT_EQ(Idle(1), 0);
  // The panel took the capture and no button release follows in this part, so the test gives the
  // capture back itself.
  platform::ui::ReleaseCapture();
}

TEST_F(EnvelopeWindowTest, APointHeldAtTheRightEdgeMovesOnIdleWithTheViewFollowing) {
  Drag(screen, {33, 25}, {{95, 25}}, false);
  ASSERT_TRUE(env.OnIdle());
  // Column 95 stands for 2.85 s, and one idle call adds 0.15 s. The offset moves by the same
  // amount the other way, so the point stays under the pointer: (3.0 - 0.15) / 0.03 = 95.
  EXPECT_NEAR(env.GetPoints()[2].time, 3.0f, 1e-5);
  EXPECT_NEAR(env.GetOffset(), -0.15f, 1e-5);
  screen.Release();
  EXPECT_FALSE(env.OnIdle());
}

TEST(EnvelopeWindowClosing, AWindowClosedMidDragEndsTheDragAndItsIdleCalls) {
  PanelPatch<Ctl_Env_Edit> patch{"Multistage Env"};
  Ctl_Env_Edit& env = *patch.panel;
  // Held by a pointer, unlike in the fixture, so that the window can be destroyed while the patch
  // and its panel live on.
  auto shown = std::make_unique<OwnerDrawnScreen>(env, Rect{0, 0, 100, 50});
  Drag(shown->screen, {33, 25}, {{95, 25}}, false);
  ASSERT_TRUE(env.OnIdle());
  shown.reset();  // the host closes the editor mid-drag
  EXPECT_FALSE(env.OnIdle());
  // No release ever comes, and in an ordinary drag the text is written only then, so a changed
  // text shows that closing the window wrote it.
  EXPECT_NE(env.GetPatchValueText(-1), Ctl_Env_Edit::kDefaultText) << "the drag so far is kept";
}

// The envelope's box: the window under the caption and the row of the current segment's edits.
class EnvelopeBoxTest : public ::testing::Test {
 protected:
  std::string Text() const { return env.GetPatchValueText(-1); }
  // Where the window (at its width, span 3 s) shows the envelope's point, on the screen.
  Point AtPoint(std::size_t index) {
    // Holds only while the view is neither scrolled nor zoomed, since the offset is left out and
    // the span is taken as 3 s. In a window 100 wide, a point at 0.4 s and level 0.8 gives left +
    // 13 and top + 5.
    const Rect r = boxed.WindowRect();
    const EnvelopePoint& p = env.GetPoints()[index];
    return {static_cast<int>(r.left + p.time * r.Width() / 3), static_cast<int>(r.top + 25 - p.level * 25)};
  }
  std::vector<platform::ui::MenuItem> MenuAt(Point p) {
    // The menu stays open after this returns, so the caller dismisses it before the next click.
    screen.Click(p.x, p.y, MouseButton::right);

    return screen.MenuItems();
  }
  CMyEdit& EditOf(const char* name) {
    // Finds the edit by the parameter it is bound to, not by a caption. A missing edit throws,
    // which fails the test at once instead of handing on a null reference.
    for (CMyEdit* edit : AllBelow<CMyEdit>(boxed.panel)) {
      if (edit->GetParameter() == env.FindParameter(name, false)) return *edit;
    }
    throw std::logic_error(name);
  }

  PanelPatch<Ctl_Env_Edit> patch{"Multistage Env"};
  Ctl_Env_Edit& env = *patch.panel;
  BoxedPanel boxed{env};
  platform::ui::HeadlessScreen& screen = boxed.screen;
};

TEST_F(EnvelopeBoxTest, TheSegmentRowHoldsTheThreeEditsInTabOrderWithTheirLabels) {
  ASSERT_NE(boxed.Window(), nullptr);
  EXPECT_TRUE(boxed.box->HasFlag(visual_flags::kThickBorder));
  EXPECT_EQ(boxed.WindowRect().Height(), 50);
  EXPECT_GE(boxed.WindowRect().Width(), 100) << "as wide as the row below it";
  // The qualified call asks for the parent in the visual tree. It has to be a group, since the
  // cells are looked up in it below.
  auto* row_group = dynamic_cast<CGroup*>(EditOf("Cur Segment").CVisualOb::GetParent());
  ASSERT_NE(row_group, nullptr);
  CGroup& row = *row_group;
  EXPECT_GE(EditOf("Cur Segment").GetRectInWindow().top, boxed.WindowRect().bottom) << "below the window";
  EXPECT_TRUE(row.HasFlag(visual_flags::kTemporary));
  EXPECT_EQ(row.GetTabOrder(), 1);
  const struct {
    const char* parameter;
    int column, tab;
  } edits[] = {{"Cur Segment", 2, 1}, {"Segment Rate", 4, 2}, {"Segment Level", 6, 3}};
  for (const auto& e : edits) {
    CMyEdit& edit = EditOf(e.parameter);
    int r = -1;
    int c = -1;
    ASSERT_TRUE(row.CellOf(&edit, &r, &c)) << e.parameter;
    // Folds row and column into one number that equals the column only in row 0: row 1, column 2
    // would give 12 and fail.
    EXPECT_EQ(r * 10 + c, e.column) << e.parameter;
    EXPECT_EQ(edit.GetTabOrder(), e.tab) << e.parameter;
    EXPECT_TRUE(edit.HasFlag(visual_flags::kTemporary));
  }
  std::vector<std::string> labels;
  for (CMyTextLabel* label : AllBelow<CMyTextLabel>(row)) {
    int r = -1;
    int c = -1;
    ASSERT_TRUE(row.CellOf(label, &r, &c));
    // The column goes in front of the text, so "3T" is the label T in column 3, between the edits
    // in columns 2 and 4. One comparison then covers places, texts and order.
    labels.push_back(std::to_string(c) + label->GetText());
    EXPECT_TRUE(label->HasFlag(visual_flags::kTemporary));
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"3T", "5L"}));
  EXPECT_LT(EditOf("Cur Segment").GetRect().Width(), EditOf("Segment Rate").GetRect().Width()) << "two characters wide";
}

TEST_F(EnvelopeBoxTest, AClickSelectsAPointAndATypedRateIsHeldToItsNeighbours) {
  const Point second = AtPoint(1);
  screen.Click(second.x, second.y);
  ASSERT_EQ(env.GetCurrentPoint(), 1);
  EXPECT_EQ(EditOf("Cur Segment").GetWindowText(), "1");
  screen.Click(EditOf("Segment Rate"));
  screen.Type("5\r");
  // The rate is the time since the point before. 5 s after 0.1 s would pass the next point at 1.0
  // s, so the rate is cut to 1.0 - 0.1 = 0.9 and the point ends up level in time with its
  // neighbour.
  EXPECT_NEAR(std::stod(EditOf("Segment Rate").GetWindowText()), 0.9, 1e-6);
  EXPECT_EQ(Text(), "(0.100000,1.000000)S(1.000000,0.800000)(1.000000,0.000000)") << "kept in the text";
}

TEST_F(EnvelopeBoxTest, TheRightClickMenuOffersTheSegmentCommandsOverAPointOnly) {
  const std::vector<platform::ui::MenuItem> last = MenuAt(AtPoint(2));
  // Only the leading entries are compared; the menu may go on after them.
  ASSERT_GE(last.size(), 2u);
  EXPECT_EQ(last[0], (platform::ui::MenuItem{platform::ui::MF_STRING, Ctl_Env_Edit::kInsSegment, "Ins Segment"}));
  EXPECT_EQ(last[1], (platform::ui::MenuItem{platform::ui::MF_STRING, Ctl_Env_Edit::kSustainSeg, "Sustain Seg"}));
  const std::vector<std::string> lastTexts = Texts(last);
  EXPECT_EQ(std::count(lastTexts.begin(), lastTexts.end(), "Del Segment"), 0);
  screen.DismissMenu();

  const std::vector<platform::ui::MenuItem> second = MenuAt(AtPoint(1));
  ASSERT_GE(second.size(), 3u);
  EXPECT_EQ(Texts({second.begin(), second.begin() + 3}), (std::vector<std::string>{"Del Segment", "Ins Segment", "Sustain Seg"}));
  // The check mark is there because the second point is the one marked S in the default text.
  EXPECT_NE(second[2].flags & platform::ui::MF_CHECKED, 0u);
  EXPECT_EQ(env.GetCurrentPoint(), 1) << "the point under the click";
  screen.DismissMenu();

  const Rect r = boxed.WindowRect();
  // Row 40 is 15 pixels below the row of level 0, the lowest a point of this envelope is drawn, so
  // no point is near whatever the window's width.
  const std::vector<std::string> nowhere = Texts(MenuAt({static_cast<int>(r.left + 60), static_cast<int>(r.top + 40)}));
  EXPECT_EQ(std::count(nowhere.begin(), nowhere.end(), "Sustain Seg"), 0);
  screen.DismissMenu();
}

// ---- The wave shapers

TEST(WaveShaperWindowTest, ADragShowsTheVoltsUntilTheReleaseAndStopsShortOfTheNeighbour) {
  PanelPatch<Ctl_WaveShape> patch("WaveShaper");
  Ctl_WaveShape& shaper = *patch.panel;
  OwnerDrawnScreen shown(shaper, {0, 0, 100, 100});
  EXPECT_TRUE(gfx_test::MatchesGolden(*shown.Shot(), "panel_wave_shaper"));
  Drag(shown.screen, {50, 50}, {{70, 40}}, false);
  EXPECT_TRUE(shaper.IsSelected());
  // Point 5 starts in the middle at (50, 50) and its right neighbour is at column 60, so a pull to
  // column 70 ends one pixel short, at 59. The row has no such bound here and follows the pointer
  // to 40.
  EXPECT_EQ(shaper.GetPoints()[5], (CurvePoint{59, 40}));
  const std::string text = shaper.GetPatchValueText(-1);
  // Ten pixels make a volt, counted from the centre: (59 - 50) / 10 = 0.9 and (50 - 40) / 10 =
  // 1.0. The text already holds this while the button is down. If no point began with 0.9, find
  // would give npos and substr would throw, which also fails the test.
  EXPECT_EQ(text.substr(text.find("(0.9")), "(0.9,1.0)(1.0,1.0)(2.0,2.0)(3.0,3.0)(4.0,4.0)(5.0,5.0)");
  EXPECT_TRUE(gfx_test::MatchesGolden(*shown.Shot(), "panel_wave_shaper_grabbed")) << "\"0.9,1.0\" at the top left";
  shown.screen.Release();
  EXPECT_EQ(shaper.GetGrabbedPoint(), -1);
  // Counts the pixels that are not black in the corner where the volts stood, so 0 means that the
  // readout is gone.
  EXPECT_EQ(Count(*shown.Shot(), {0, 0, 30, 8}, kBlack, true), 0);
  shown.screen.Move(90, 90);
  EXPECT_EQ(shaper.GetPoints()[5], (CurvePoint{59, 40})) << "no point follows after the release";
}

TEST(FormulaShaperBoxTest, TheFieldEditsTheFormulaThatTheWindowDraws) {
  PanelPatch<Ctl_WaveShape2> patch("WaveShaper2");
  Ctl_WaveShape2& shaper = *patch.panel;
  BoxedPanel boxed(shaper);
  ASSERT_NE(boxed.Window(), nullptr);
  EXPECT_TRUE(boxed.box->HasFlag(visual_flags::kThickBorder));
  const std::vector<CMyEdit*> edits = AllBelow<CMyEdit>(*boxed.box);
  ASSERT_EQ(edits.size(), 1u);
  CMyEdit& formula = *edits[0];
  // The module is itself the parameter that the field edits, so its patch text is the formula.
  EXPECT_EQ(formula.GetParameter(), &shaper);
  EXPECT_TRUE(formula.HasFlag(visual_flags::kTemporary));
  EXPECT_EQ(formula.GetWindowText(), Ctl_WaveShape2::kDefaultFormula);
  const Rect r = boxed.WindowRect();
  const auto before = ScreenShot(boxed.screen, r);
  // The two curve pixels mirror each other about (50, 50): 25 + 75 and 85 + 15 both make 100.
  EXPECT_EQ(before->Pixel(25, 85), kCurve);
  EXPECT_EQ(before->Pixel(75, 15), kCurve);
  EXPECT_EQ(before->Pixel(25, 75), kGrid);

  // The click comes first so that the Return key below goes to this field.
  boxed.Click(formula);
  // The factor is 10 to the power 300, which a double still holds but a float does not. The line
  // is so steep that it leaves the window at once on either side of the middle.
  formula.SetWindowText("1000^100*x");  // the screen types no '^' or '*'
  boxed.screen.Key(platform::ui::VK_RETURN);
  EXPECT_EQ(shaper.GetPatchValueText(-1), "1000^100*x");
  const auto far = ScreenShot(boxed.screen, r);
  // Right edges are exclusive, so the three counts split the window into columns 0 to 48, 52
  // onwards, and the middle 49 to 51, the only ones that may show the curve.
  EXPECT_EQ(Count(*far, {0, 0, 49, far->Height()}, kCurve), 0);
  EXPECT_EQ(Count(*far, {52, 0, far->Width(), far->Height()}, kCurve), 0);
  EXPECT_GT(Count(*far, {49, 0, 52, far->Height()}, kCurve), 0);

  boxed.Click(*boxed.Window());
  EXPECT_TRUE(shaper.IsSelected()) << "a press selects the module and grabs nothing";
  EXPECT_EQ(shaper.GetGrabbedPoint(), -1);
}

}  // namespace
}  // namespace panel_test
