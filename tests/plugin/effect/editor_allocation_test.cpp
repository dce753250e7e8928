// processReplacing of the demo allocates nothing with the editor open on a headless screen and
// pumped from another thread, as a host's window thread would, nor while that thread drags a
// knob bound to a host parameter. The effect is made in this program (its project is the ".dat"
// beside it), so that the editor's backend can be headless; only the audio thread's allocations
// are counted.
#include <gtest/gtest.h>

#include "modules/ui/ctl_slider.h"
#include "plugin/effect/editor_allocation_fixture.h"
#include "plugin/ov_vst_editor.h"
#include "widgets/bitmap_control.h"

namespace effect_test {
namespace {

TEST_F(EditorAllocationTest, ProcessingAllocatesNothingWhileAnotherThreadPumpsTheEditor) {
  ExpectNoAllocationsWhile([&] { demo.Dispatch(effEditIdle); });
}

TEST_F(EditorAllocationTest, ProcessingAllocatesNothingWhileAnotherThreadDragsAKnob) {
  Ctl_Slider* cutoff = SliderOf(demo.Editor(), "Cutoff");
  ASSERT_NE(cutoff, nullptr);
  CMyBmpCtrl& knob = KnobOf(demo.Editor(), *cutoff);
  const Point start = BelowCentre(knob);
  ExpectNoAllocationsWhile([&] {
    demo.DragDown(start, 20);
    demo.DragDown(start, -20);
  });
  EXPECT_GT(DemoEffect::Automations(0), 0) << "the drags reached the host parameter";
}

}  // namespace
}  // namespace effect_test
