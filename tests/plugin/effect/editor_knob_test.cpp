// The knob and readout of the demo's "Cutoff" on the real editor's panel of the effect made in
// the program: a drag sets the host parameter, tells the host and reaches the engine; the host's
// value, a program change from the host and one from MIDI move the knob and its readout at the
// next idle, drawn in that same idle call; of a drag and a host value before one block, the
// newer wins.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "modules/ui/ctl_slider.h"
#include "modules/ui/ug_slider.h"
#include "plugin/effect/demo_editor_fixture.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/ov_vst_editor.h"
#include "support/golden.h"
#include "widgets/bitmap_control.h"
#include "widgets/param_controls.h"

namespace effect_test {
namespace {

// The buffer as the idle left it equals a repaint of the whole editor: nothing waits for a
// later pump.
::testing::AssertionResult PaintedInFull(ov_vst_editor& editor) {
  platform::ui::Screen& screen = *editor.GetScreen();
  const auto pixels = [&] {
    const platform::gfx::Bitmap& buffer = *screen.Buffer();
    const std::uint32_t* bits = buffer.Bits();
    return std::vector<std::uint32_t>(bits, bits + static_cast<std::size_t>(buffer.Width()) * buffer.Height());
  };
  const std::vector<std::uint32_t> before = pixels();
  const platform::gfx::Bitmap& buffer = *screen.Buffer();
  screen.InvalidateArea(screen.Root(), platform::gfx::Region(Rect{0, 0, buffer.Width(), buffer.Height()}));
  screen.PaintAll();
  if (before == pixels()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the idle left part of the editor unpainted";
}

using EditorKnobTest = DemoEditorTest;

TEST_F(EditorKnobTest, DragAutomationAndProgramChangeThroughTheRealEditor) {
  AEffect* e = demo.Record();
  ov_vst_editor& editor = demo.Editor();
  CMyBmpCtrl& knob = KnobOf(editor, *cutoff);
  CMyEdit& readout = ReadoutOf(editor, *cutoff);
  demo.Dispatch(effEditIdle);
  ASSERT_EQ(knob.GetImageName(), "knob_med");
  ASSERT_NE(knob.GetImage(), nullptr) << "the default skin's";
  EXPECT_EQ(knob.GetDrawOffset(), 47 * kKnobFrameSide) << "0.75 of 63 frames, rounded";
  EXPECT_EQ(readout.GetWindowText(), "8.00");
  EXPECT_TRUE(gfx_test::MatchesGolden(*editor.GetScreen()->Buffer(), "demo_knob_start"));

  const int automatedBefore = DemoEffect::Automations(0);
  demo.DragDown(BelowCentre(knob), 30);
  EXPECT_NEAR(e->getParameter(e, 0), 0.45f, 1e-6);
  EXPECT_EQ(demo.Display(0), "5.600");
  EXPECT_GT(DemoEffect::Automations(0), automatedBefore);
  demo.Run(2);
  auto* engine = dynamic_cast<ug_slider*>(cutoff->GetEngineObject());
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->GetValueText(), "5.600");
  EXPECT_EQ(readout.GetWindowText(), "5.60");
  EXPECT_TRUE(gfx_test::MatchesGolden(*editor.GetScreen()->Buffer(), "demo_knob_dragged"));

  e->setParameter(e, 0, 0.25f);
  demo.Run(1);
  demo.Dispatch(effEditIdle);
  EXPECT_EQ(knob.GetDrawOffset(), 16 * kKnobFrameSide);
  EXPECT_TRUE(PaintedInFull(editor));
  EXPECT_TRUE(gfx_test::MatchesGolden(*editor.GetScreen()->Buffer(), "demo_knob_automated"));

  demo.Dispatch(effSetProgram, 2);  // "Resonant Pluck": 6.5 V of 2 .. 10
  demo.Dispatch(effEditIdle);
  EXPECT_EQ(knob.GetDrawOffset(), 35 * kKnobFrameSide);
  EXPECT_EQ(readout.GetWindowText(), "6.50");
  EXPECT_TRUE(PaintedInFull(editor));
  EXPECT_TRUE(gfx_test::MatchesGolden(*editor.GetScreen()->Buffer(), "demo_knob_program"));
}

// A drag and a host value before the same block: the newer one is what the engine plays, the
// host reads back and the readout shows.
TEST(EditorKnobOrderTest, TheNewerOfADragAndAHostValueWins) {
  struct Case {
    const char* what;
    bool hostFirst;
    float parameter;
    const char* engineText;
    const char* readout;
  };
  // 4 V of 2 .. 10. The drag goes 0.3 down from where the knob is when it starts: from the
  // host's value when that came first (the editor's idle takes it before the drag), to 2 V.
  constexpr float kHostValue = 0.25f;
  for (const Case& c : {Case{"a drag, then the host's value", false, kHostValue, "4.000", "4.00"},
                        Case{"the host's value, then a drag", true, 0.0f, "2.000", "2.00"}}) {
    SCOPED_TRACE(c.what);
    DemoEffect demo;
    ASSERT_TRUE(demo.Made());
    ASSERT_TRUE(demo.OpenEditor());
    Ctl_Slider* cutoff = SliderOf(demo.Editor(), "Cutoff");
    ASSERT_NE(cutoff, nullptr);
    CMyBmpCtrl& knob = KnobOf(demo.Editor(), *cutoff);
    demo.Dispatch(effEditIdle);
    demo.Run(1);
    AEffect* e = demo.Record();
    if (c.hostFirst) e->setParameter(e, 0, kHostValue);
    demo.DragDown(BelowCentre(knob), 30);
    if (!c.hostFirst) e->setParameter(e, 0, kHostValue);
    demo.Run(2);
    demo.Dispatch(effEditIdle);
    auto* engine = dynamic_cast<ug_slider*>(cutoff->GetEngineObject());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetValueText(), c.engineText);
    EXPECT_NEAR(e->getParameter(e, 0), c.parameter, 1e-6);
    EXPECT_EQ(ReadoutOf(demo.Editor(), *cutoff).GetWindowText(), c.readout);
  }
}

TEST_F(EditorKnobTest, AMidiProgramChangeMovesTheKnobAndItsReadoutAtTheNextIdle) {
  ov_vst_editor& editor = demo.Editor();
  CMyBmpCtrl& knob = KnobOf(editor, *cutoff);
  CMyEdit& readout = ReadoutOf(editor, *cutoff);
  demo.Dispatch(effEditIdle);
  EXPECT_EQ(knob.GetDrawOffset(), 47 * kKnobFrameSide);
  EXPECT_EQ(readout.GetWindowText(), "8.00");

  MidiEventsRecord change({Midi(0, 0xC0, 2, 0)});  // "Resonant Pluck"
  demo.SendEvents(*change.Record());
  demo.Run(2);
  demo.Dispatch(effEditIdle);
  EXPECT_EQ(knob.GetDrawOffset(), 35 * kKnobFrameSide);
  EXPECT_EQ(readout.GetWindowText(), "6.50");
  EXPECT_TRUE(PaintedInFull(editor));
}

}  // namespace
}  // namespace effect_test
