// The bitmap controls: where each kind draws, how presses, drags and keys move them, and what
// hostile frame facts or a lost release cannot do.

#include "widgets/bitmap_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "document/variable.h"
#include "platform/ui/messages.h"
#include "support/golden.h"
#include "widgets/bitmap_control2.h"
#include "widgets/bitmap_fixture.h"

namespace widgets_test {
namespace {

using platform::ui::VK_CONTROL;
using TextVariable = variable<std::string, ExtraData_filename>;
using FloatVariable = variable<float, ExtraData_none>;
using BoolVariable = variable<bool, ExtraData_none>;

class BitmapControlTest : public BitmapFixture {
 protected:
  BitmapControlTest() { WriteStandardImages(); }
  // A second-family control showing the image, with its features on variables of the test.
  template <class Control = CMyBmpCtrl2>
  Control& PlaceFeatured(const std::string& image, Rect rect) {
    auto& control = Place<Control>(rect);
    names.emplace_back(image);
    EXPECT_TRUE(control.FindControl("Filename")->Attach(&names.back()));
    EXPECT_TRUE(control.FindControl("Animation Position")->Attach(&positions.emplace_back()));
    EXPECT_TRUE(control.FindControl("Mouse Down")->Attach(&mouseDowns.emplace_back()));
    return control;
  }
  // Attach is given the addresses of these variables. A deque leaves its elements in place when it
  // grows at the end, where a vector could move them and leave the controls with stale pointers.
  std::deque<TextVariable> names;
  std::deque<FloatVariable> positions;
  std::deque<BoolVariable> mouseDowns;
};

TEST_F(BitmapControlTest, DrawOffsetsByKind) {
  const struct {
    const char* image;
    float percent;
    int offset;
  } cases[] = {
      {"vslider", 100.0f, 10}, {"vslider", 50.0f, 50},   {"vslider", 0.0f, 90},   {"vslider", 150.0f, 10},
      {"hslider", 33.3f, 36},  {"knob64", 50.0f, 32 * 16}, {"knob64", 49.4f, 31 * 16}, {"knob64", -5.0f, 0},
      {"bar", 50.0f, 16},      {"bar", 100.0f, 40},       {"flat", 70.0f, 0},      {"knob64", NAN, 0},
      {"knob64", 1e30f, 63 * 16},
  };
  for (const auto& c : cases) {
    CMyBmpCtrl& control = PlaceBitmap(c.image, {0, 0, 20, 20});
    Open();
    control.SetValueNormalised(c.percent / 100.0f);
    EXPECT_EQ(control.GetDrawOffset(), c.offset) << c.image << " at " << c.percent;
    // Each case removes its control, so the next one in the same rectangle is not covered by it.
    window.DeleteChild(&control);
  }
  CMyBmpCtrl2& bar = PlaceFeatured("bar9", {0, 0, 20, 70});
  Open();
  bar.SetValue(0.5f);
  // Half of the 64 rows is 32, though half of nine segments is 4.5; rounding to segments would
  // give another height.
  EXPECT_EQ(bar.GetDrawOffset(), 32) << "not quantised to whole segments";
  EXPECT_EQ(positions.back().GetValue(), 0.5f) << "written to Animation Position";
}

TEST_F(BitmapControlTest, AKnobDrawsTheFrameOfItsPosition) {
  CMyBmpCtrl& strip = PlaceBitmap("strip", {10, 10, 26, 26}, 0.5f);
  Open();
  screen.Get().PaintAll();
  // The strip has 8 frames, so 0.5 * 7 = 3.5 rounds to frame 4, whose grey is 4 * 0x20 = 0x80.
  // Below, 0.93 * 7 = 6.51 rounds to frame 7 and 0xE0.
  EXPECT_EQ(screen.Snapshot().Pixel(13, 13), 0x00808080u);
  strip.SetValueNormalised(0.93f);
  screen.Pump();
  screen.Get().PaintAll();
  EXPECT_EQ(screen.Snapshot().Pixel(13, 13), 0x00E0E0E0u);
  EXPECT_EQ(strip.GetPreferredSize(), (Point{16, 16}));
  CMyBmpCtrl& missing = PlaceBitmap("nothing", {40, 10, 60, 30});
  // Without an image there is no frame to take a size from, and the control's own 20 x 20
  // rectangle is expected.
  EXPECT_EQ(missing.GetPreferredSize(), (Point{20, 20}));
  EXPECT_TRUE(missing.WantsMouse());
}

TEST_F(BitmapControlTest, OneControlOfEachKind) {
  PlaceBitmap("knob64", {10, 10, 26, 26}, 0.5f);
  PlaceBitmap("vslider", {30, 10, 50, 110}, 0.25f);
  PlaceBitmap("hslider", {60, 10, 170, 30}, 0.75f);
  PlaceBitmap("bar", {60, 40, 70, 80}, 0.5f);
  PlaceBitmap("button", {80, 40, 92, 52}, 1.0f);
  PlaceBitmap("flat", {100, 40, 112, 52}, 1.0f);
  PlaceFeatured("bar9", {120, 40, 130, 104});
  PlaceFeatured("strip", {140, 40, 156, 56});
  auto& stick = PlaceFeatured<MyBmpCtrl_Joystick>("ball", {160, 40, 224, 104});
  auto& tinted = PlaceFeatured<CMyBmpCtrlTinted>("mask", {80, 60, 96, 76});
  Place<CMyBmpCtrl2>({100, 60, 116, 76});  // no image: the placeholder
  FloatVariable x(0.25f);
  FloatVariable hue(0.6f);
  FloatVariable one(1.0f);
  ASSERT_TRUE(stick.FindControl("Position X")->Attach(&x));
  ASSERT_TRUE(tinted.FindControl("Hue")->Attach(&hue));
  ASSERT_TRUE(tinted.FindControl("Saturation")->Attach(&one));
  ASSERT_TRUE(tinted.FindControl("Brightness")->Attach(&one));
  Open();
  // The indexes follow the order of the PlaceFeatured calls: 0 is bar9 and 1 is strip. A control
  // placed directly, like the placeholder, adds no variable and does not shift them.
  positions[0].SetValue(0.3f);
  positions[1].SetValue(0.5f);
  screen.Get().PaintAll();
  // This is the top left corner of the placeholder, checked by value so that a change there shows
  // up apart from the golden image.
  EXPECT_EQ(screen.Snapshot().Pixel(100, 60), 0x007D7D7Du);
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "widgets_bitmap_controls"));
}

// Three responses to the mouse are compared: a plain button is on while held, a latched one
// changes over with each click, and a step image advances one frame per click and wraps. The four
// frames of switch4 lie at whole percents, 33, 66 and 100, and then 0 again.
TEST_F(BitmapControlTest, ClickAndStepButtons) {
  CMyBmpCtrl& button = PlaceBitmap("button", {10, 10, 22, 22});
  CMyBmpCtrl& latched = PlaceBitmap("button", {30, 10, 42, 22});
  latched.m_latch = true;
  CMyBmpCtrl& toggle = PlaceBitmap("switch4", {50, 10, 62, 22});
  Open();
  screen.Move(15, 15);
  screen.Press();
  EXPECT_EQ(button.GetPosition(), 100.0f);
  screen.Release();
  EXPECT_EQ(button.GetPosition(), 0.0f);
  std::vector<float> seen;
  for (int i = 0; i < 3; ++i) {
    Click(latched, {5, 5});
    seen.push_back(latched.GetPosition());
  }
  EXPECT_EQ(seen, (std::vector<float>{100.0f, 0.0f, 100.0f}));
  seen.clear();
  for (int i = 0; i < 4; ++i) {
    Click(toggle, {5, 5});
    seen.push_back(toggle.GetPosition());
  }
  EXPECT_EQ(seen, (std::vector<float>{33.0f, 66.0f, 100.0f, 0.0f}));
  // Click lets time pass after its release, so the quick pair is sent by hand here. Both presses
  // have to count, taking the switch from 0 through 33 to 66.
  screen.Move(55, 15);
  screen.Press();
  screen.Release();
  screen.Press();  // a double click is two presses
  screen.Release();
  EXPECT_EQ(toggle.GetPosition(), 66.0f);
}

// A step looks for the next frame, and a mapper that alters the value or an image with one frame
// might never offer one. The first image has 48 / 12 = 4 frames, hence the limit of 4 sets. The
// second has 12 / 12 = 1, so its position stays at 40 and its mapper is not called.
TEST_F(BitmapControlTest, ASnappingMapperOrASingleFrameCannotHangTheStep) {
  WriteImage("still", 12, 48, [](int, int) { return 0xFF808080u; }, "type button\nframe_size 12 12\nmouse_response step\n");
  WriteImage("single", 12, 12, [](int, int) { return 0xFF808080u; }, "type knob\nframe_size 12 12\nmouse_response step\n");
  CMyBmpCtrl& still = PlaceBitmap("still", {10, 10, 22, 22});
  MapperOf(still).snap = 0.5f;
  CMyBmpCtrl& single = PlaceBitmap("single", {30, 10, 42, 22}, 0.4f);
  Open();
  Click(still, {5, 5});
  EXPECT_LE(MapperOf(still).sets, 4) << "at most one round of the frames";
  Click(single, {5, 5});
  EXPECT_EQ(single.GetPosition(), 40.0f);
  EXPECT_EQ(MapperOf(single).sets, 0);
}

// Both families have to move at the same rate, though one reports percent and the other 0 to 1.
// Forty pixels up take strip from 50 to 70, or 0.5 percent a pixel. With Ctrl the same drag gives
// 4 percent, or 0.1 a pixel.
TEST_F(BitmapControlTest, DragsOfBothFamilies) {
  // (image, Ctrl, from, step, moves) -> first family's percent and second family's value.
  const struct {
    const char* image;
    bool ctrl;
    Point from;
    Point step;
    int moves;
    float percent;
  } cases[] = {
      {"strip", false, {8, 8}, {0, -1}, 40, 70.0f},
      {"strip", true, {8, 8}, {0, -1}, 40, 54.0f},
      {"hstrip", false, {8, 8}, {1, 0}, 10, 55.0f},
      {"knob64", false, {8, 13}, {0, 1}, 30, 20.0f},  // the centre column, 5 below the centre
  };
  for (const auto& c : cases) {
    CMyBmpCtrl& first = PlaceBitmap(c.image, {10, 10, 26, 26}, 0.5f);
    CMyBmpCtrl2& second = PlaceFeatured(c.image, {10, 60, 26, 76});
    // The second family starts from its variable, so that has to hold 0.5 before the window opens.
    // The first family gets its 0.5 through the mapper.
    positions.back().SetValueNoNotify(0.5f);
    Open();
    // Ctrl goes down before the press and stays down until both drags are over, so each move of
    // the case is a fine one.
    if (c.ctrl) screen.KeyDown(VK_CONTROL);
    Drag(first, c.from, c.step.x, c.step.y, c.moves);
    Drag(second, c.from, c.step.x, c.step.y, c.moves);
    if (c.ctrl) screen.KeyUp(VK_CONTROL);
    EXPECT_NEAR(first.GetPosition(), c.percent, 1e-3) << c.image << (c.ctrl ? " with Ctrl" : "");
    EXPECT_NEAR(second.GetValue(), c.percent / 100.0f, 1e-4) << c.image << (c.ctrl ? " with Ctrl" : "");
    window.DeleteChild(&first);
    window.DeleteChild(&second);
  }
}

TEST_F(BitmapControlTest, ARotaryDragRoundTheCentreTurnsTheKnob) {
  CMyBmpCtrl& knob = PlaceBitmap("knob64", {10, 10, 50, 50}, 0.5f);
  Open();
  // A quarter turn clockwise at the rim: about 20 per radian.
  const Rect r = knob.GetRectInWindow();
  screen.Move(r.left + 39, r.top + 20);
  screen.Press();
  for (int i = 1; i <= 8; ++i) {
    // Window y grows downwards, so a rising angle goes clockwise. The eight points lie on a circle
    // of radius 19 round the centre of the 40 x 40 control, ending straight below it.
    const double a = i * (3.14159265 / 2) / 8;
    screen.Move(r.left + 20 + static_cast<int>(std::lround(19 * std::cos(a))), r.top + 20 + static_cast<int>(std::lround(19 * std::sin(a))));
  }
  screen.Release();
  // A quarter turn is 1.57 radians, so about 31 percent is added to the starting 50, giving
  // roughly 81. The wide bounds leave room for rounding to whole pixels.
  EXPECT_GT(knob.GetPosition(), 65.0f);
  EXPECT_LT(knob.GetPosition(), 85.0f);
}

// The 16 x 16 frame travels 64 - 16 = 48 pixels each way. Y counts upwards while window rows count
// downwards, so the origin for (0, 0) is the bottom left, (0, 48).
TEST_F(BitmapControlTest, AJoystickMovesItsFrameOverTwoAxes) {
  auto& stick = PlaceFeatured<MyBmpCtrl_Joystick>("ball", {10, 10, 74, 74});
  FloatVariable x;
  FloatVariable y;
  ASSERT_TRUE(stick.FindControl("Position X")->Attach(&x));
  ASSERT_TRUE(stick.FindControl("Position Y")->Attach(&y));
  EXPECT_EQ(stick.GetFlags() & 0x830u, 0x830u);
  Open();
  EXPECT_EQ(stick.GetImageOrigin(), (Point{0, 48}));
  // This is the middle of the frame at rest: 10 + 8 across and 10 + 48 + 8 down. The next move
  // goes 200 pixels right and up, far past the 48 of travel, so both axes have to stop at 1.
  screen.Move(18, 66);
  screen.Press();
  screen.Move(218, -134);
  screen.Release();
  EXPECT_EQ(x.GetValue(), 1.0f);
  EXPECT_EQ(y.GetValue(), 1.0f);
  EXPECT_EQ(stick.GetImageOrigin(), (Point{48, 0}));
  y.SetValue(0.5f);
  EXPECT_EQ(stick.GetImageOrigin(), (Point{48, 24})) << "follows its feature";
}

// The low byte of a tint is red: hue 0 and hue 1 both give pure red, since hue is a circle. Half
// brightness is 0xBA = 186 and not 127, which agrees with 255 * 0.5^(1/2.2). The last row mixes
// NaN with values outside 0 to 1 and has to end at black.
TEST_F(BitmapControlTest, TintsFromHueSaturationAndBrightness) {
  const struct {
    float h, s, b;
    std::uint32_t tint;
  } cases[] = {
      {0.0f, 1.0f, 0.5f, 0x000000BA}, {0.5f, 0.5f, 1.0f, 0x00FFFFBA}, {0.3f, 0.0f, 1.0f, 0x00FFFFFF},
      {1.0f, 1.0f, 1.0f, 0x000000FF}, {NAN, 2.0f, -1.0f, 0x00000000},
  };
  for (const auto& c : cases) EXPECT_EQ(CMyBmpCtrlTinted::MakeTint(c.h, c.s, c.b), c.tint) << c.h << " " << c.s << " " << c.b;
  auto& tinted = PlaceFeatured<CMyBmpCtrlTinted>("mask", {10, 10, 26, 26});
  FloatVariable brightness;
  ASSERT_TRUE(tinted.FindControl("Brightness")->Attach(&brightness));
  Open();
  brightness.SetValue(1.0f);
  EXPECT_EQ(tinted.GetTint(), 0x00FFFFFFu);
  // Moving the Animation Position variable of a tinted control must leave its own value alone.
  positions.back().SetValue(0.8f);
  EXPECT_EQ(tinted.GetValue(), 0.0f) << "its events recompute the tint only";
}

// The disc is opaque where the squared distance from (8, 8) is below 49. The corner (0, 0) is at
// 64 + 64 = 128, inside the frame but transparent. A control with no image has no pixels to ask
// and takes the hit.
TEST_F(BitmapControlTest, OnlyOpaquePixelsHitTheSecondFamily) {
  auto& ball = PlaceFeatured("ball", {10, 10, 26, 26});
  auto& bare = Place<CMyBmpCtrl2>({40, 10, 60, 30});
  Open();
  EXPECT_TRUE(ball.HitTest({8, 8}));
  EXPECT_FALSE(ball.HitTest({0, 0}));
  EXPECT_FALSE(ball.HitTest({20, 8})) << "outside the frame";
  EXPECT_TRUE(bare.HitTest({1, 1}));
  EXPECT_EQ(bare.GetPreferredSize(), (Point{20, 20}));
}

// ---- Keys

TEST_F(BitmapControlTest, KeysByModeAndWhatIsPassedOn) {
  gui_test::Leaf& grabber = Place<gui_test::Leaf>(Rect{200, 0, 210, 10});
  CMyBmpCtrl& slider = PlaceBitmap("strip", {10, 10, 26, 26}, 0.5f);
  CMyBmpCtrl& latched = PlaceBitmap("button", {30, 10, 42, 22});
  latched.m_latch = true;
  CMyBmpCtrl2& second = PlaceFeatured("strip", {50, 10, 66, 26});
  Open();
  // From here the keys that a control passes on land in the grabber's log, so its size tells
  // passed keys from consumed ones.
  CVisualOb::GrabKeys(grabber);
  using namespace platform::ui;
  // One arrow press is one percent: up gives 51, and two lefts bring it to 49.
  slider.KeyDown(VK_UP, 1, 0);
  slider.KeyDown(VK_LEFT, 1, 0);
  slider.KeyDown(VK_LEFT, 1, 0);
  slider.KeyDown('A', 1, 0);
  EXPECT_NEAR(slider.GetPosition(), 49.0f, 1e-4);
  EXPECT_EQ(grabber.log.size(), 3u) << "arrows are passed on, other keys consumed";
  latched.KeyDown(VK_SPACE, 1, 0);
  latched.KeyDown(VK_SPACE, 1, kKeyWasDown);
  latched.KeyUp(VK_SPACE, 1, 0);
  EXPECT_EQ(latched.GetPosition(), 100.0f) << "an auto-repeat does not press again";
  latched.KeyDown('A', 1, 0);
  // Three arrows from the slider are already logged. The latched button adds its down, repeat and
  // up and then the letter, making 3 + 4 = 7.
  EXPECT_EQ(grabber.log.size(), 7u) << "click mode passes every key on";
  grabber.log.clear();
  second.KeyDown(VK_DOWN, 1, 0);
  second.KeyDown('A', 1, 0);
  EXPECT_EQ(second.GetValue(), 0.0f) << "from 0, held";
  second.KeyDown(VK_RIGHT, 1, 0);
  EXPECT_NEAR(second.GetValue(), 0.01f, 1e-6);
  EXPECT_EQ(grabber.log.size(), 3u) << "the second family passes every key first";
}

TEST_F(BitmapControlTest, TakingTheFocusGivesTheWindowTheKeyboard) {
  CMyBmpCtrl& first = PlaceBitmap("strip", {10, 10, 26, 26}, 0.5f);
  CMyBmpCtrl& second = PlaceBitmap("strip", {40, 10, 56, 26}, 0.5f);
  Open();
  Click(first, {5, 5});
  EXPECT_EQ(CVisualOb::FocusObject, &first);
  platform::ui::Window elsewhere;  // another window of the host takes the keyboard
  elsewhere.Create({}, platform::ui::WS_CHILD | platform::ui::WS_VISIBLE, {0, 200, 10, 210}, screen.Root(), 2);
  elsewhere.SetFocus();
  // The keyboard is with the other window at this point. Unless taking the focus brings it back,
  // the key sent next would not reach this control and its position would stay at 50.
  second.TakeFocus();  // as a Tab does
  screen.Key(platform::ui::VK_UP);
  EXPECT_NEAR(second.GetPosition(), 51.0f, 1e-4);
}

// ---- A press without its release

TEST_F(BitmapControlTest, APressThatLosesItsReleaseEndsAsOne) {
  CMyBmpCtrl& button = PlaceBitmap("button", {10, 10, 22, 22});
  auto& second = PlaceFeatured("button", {30, 10, 42, 22});
  auto& readOnly = PlaceFeatured("button", {50, 10, 62, 22});
  readOnly.SetFlag(visual_flags::kReadOnly, true);
  Open();
  screen.Move(15, 15);
  screen.Press();
  ASSERT_EQ(button.GetPosition(), 100.0f);
  window.Close();
  EXPECT_EQ(button.GetPosition(), 0.0f) << "closed mid-press";
  EXPECT_EQ(MapperOf(button).value, 0.0f);
  Open();
  screen.Move(35, 15);
  screen.Press();
  ASSERT_TRUE(mouseDowns[0].GetValue());
  // The first entry of mouseDowns belongs to this control and the second to the read-only one, in
  // the order they were placed.
  window.DeleteChild(&second);
  EXPECT_FALSE(mouseDowns[0].GetValue()) << "deleted mid-press";
  screen.Release();
  screen.Move(55, 15);
  screen.Press();
  EXPECT_TRUE(mouseDowns[1].GetValue());
  EXPECT_EQ(CVisualOb::CaptureObject, &readOnly) << "Mouse Down comes with the capture";
  screen.Release();
  EXPECT_FALSE(mouseDowns[1].GetValue());
  // Read-only blocks the value but not the report: Mouse Down went on and off above while the
  // value stayed 0.
  EXPECT_EQ(readOnly.GetValue(), 0.0f);
  screen.Move(15, 15);
  screen.Press();
  ASSERT_EQ(button.GetPosition(), 100.0f);
  CVisualOb::CaptureObject = nullptr;  // the host took the mouse: the release never comes
  screen.Release();
  // The press lands on a different control, so ending the lost press cannot depend on the first
  // button being hit again.
  screen.Move(55, 15);
  screen.Press();
  EXPECT_EQ(button.GetPosition(), 0.0f) << "the next press ends the lost one";
  screen.Release();
}

// Frame facts come from a text file and may be absurd. Both written images have 8 / 4 = 2 frames
// whatever segment_count says, so Frame Count has to be 2. The segment sizes of the wide one
// multiply past the range of int, so its offset is held at the largest int.
TEST_F(BitmapControlTest, ImagesThatDoNotRespondAndHostileFrameFacts) {
  CMyBmpCtrl& led = PlaceBitmap("led", {10, 10, 22, 22});
  CMyBmpCtrl& bar = PlaceBitmap("bar", {30, 10, 40, 50});
  WriteImage("huge", 4, 8, [](int, int) { return 0xFF808080u; },
             "type knob\nframe_size 4 4\nmouse_response vertical\nsegment_count 2147483647\n");
  WriteImage("wide", 4, 8, [](int, int) { return 0xFF808080u; },
             "type bargraph\nframe_size 4 4\nsegment 2147483647 2147483647\nsegment_count 2147483647\n");
  CMyBmpCtrl& huge = PlaceBitmap("huge", {50, 10, 54, 14});
  CMyBmpCtrl& wide = PlaceBitmap("wide", {60, 10, 64, 14}, 1.0f);
  auto& count = PlaceFeatured("huge", {70, 10, 74, 14});
  variable<int, ExtraData_none> frames;
  ASSERT_TRUE(count.FindControl("Frame Count")->Attach(&frames));
  Open();
  EXPECT_FALSE(led.WantsMouse()) << "no mouse response";
  EXPECT_FALSE(bar.WantsMouse());
  EXPECT_TRUE(huge.WantsMouse());
  // Infinity is expected to count as 0, like NaN, whereas a large finite value such as 1e30 stops
  // at the last frame.
  huge.SetValueNormalised(std::numeric_limits<float>::infinity());
  EXPECT_EQ(huge.GetPosition(), 0.0f);
  EXPECT_EQ(wide.GetDrawOffset(), std::numeric_limits<int>::max()) << "held to int";
  EXPECT_EQ(frames.GetValue(), 2);
  screen.Get().PaintAll();  // a lit height beyond the frame draws the frame only
}

}  // namespace
}  // namespace widgets_test
