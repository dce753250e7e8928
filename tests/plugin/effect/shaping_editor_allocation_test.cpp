// processReplacing allocates nothing while another thread drags the envelope's sustain point and
// the wave shaper's middle point on the module editors' editor (the ".dat" beside this program)
// down and back, each move handing the engine a new table or curve.
#include <gtest/gtest.h>

#include "modules/ui/ctl_env_edit.h"
#include "modules/ui/ctl_wave_shape.h"
#include "plugin/effect/editor_allocation_fixture.h"

namespace effect_test {
namespace {

TEST_F(EditorAllocationTest, ProcessingAllocatesNothingWhileAnotherThreadDragsTheEnvelopeAndTheShaper) {
  auto* env = dynamic_cast<Ctl_Env_Edit*>(ModuleOfClass(demo.Editor(), Ctl_Env_Edit::kClassRecord));
  auto* shaper = dynamic_cast<Ctl_WaveShape*>(ModuleOfClass(demo.Editor(), Ctl_WaveShape::kClassRecord));
  ASSERT_NE(env, nullptr);
  ASSERT_NE(shaper, nullptr);
  // The sustain point of the default envelope (0.4 s at 0.8) at the window's width over 3 s.
  const Point sustain =
      InOwnerDrawn(demo.Editor(), *env, {static_cast<int>(0.4 * OwnerDrawnOf(demo.Editor(), *env).GetRect().Width() / 3), 5});
  const Point middle = InOwnerDrawn(demo.Editor(), *shaper, {50, 50});
  ExpectNoAllocationsWhile([&] {
    demo.DragDown(sustain, 10);
    demo.DragDown({sustain.x, sustain.y + 10}, -10);
    demo.DragDown(middle, 10);
    demo.DragDown({middle.x, middle.y + 10}, -10);
  });
  EXPECT_EQ(env->GetCurrentPoint(), 1) << "the drags took the sustain point";
  EXPECT_EQ(shaper->GetPoints()[5], (CurvePoint{50, 50})) << "each drag went down and back";
}

}  // namespace
}  // namespace effect_test
