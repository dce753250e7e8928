// A knob of the default skin on the demo's "Cutoff", placed on the real editor's panel of the
// effect made in the program: a drag sets the host parameter, tells the host and reaches the
// engine; the host's value and a program change move the knob at the next idle, drawn in that
// same idle call.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "modules/ui/ctl_slider.h"
#include "modules/ui/ug_slider.h"
#include "plugin/effect/demo_editor_fixture.h"
#include "plugin/ov_vst_editor.h"
#include "support/golden.h"
#include "widgets/bitmap_control.h"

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
  CMyBmpCtrl& knob = AddKnob(editor, *cutoff, {20, 46});
  demo.Dispatch(effEditIdle);
  ASSERT_NE(knob.GetImage(), nullptr) << "the default skin's knob_med";
  EXPECT_EQ(knob.GetDrawOffset(), 47 * kKnobFrameSide) << "0.75 of 63 frames, rounded";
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
  EXPECT_TRUE(PaintedInFull(editor));
  EXPECT_TRUE(gfx_test::MatchesGolden(*editor.GetScreen()->Buffer(), "demo_knob_program"));
}

}  // namespace
}  // namespace effect_test
