// processReplacing allocates nothing while another thread drags a knob of the hosted plug-in's
// parameter list on the hosted panel fixture's editor (the ".dat" beside this program), which
// sets the plug-in's parameter from the window thread.
#include <gtest/gtest.h>

#include "plugin/effect/editor_allocation_fixture.h"
#include "plugin/ov_vst_editor.h"
#include "widgets/bitmap_control.h"

namespace effect_test {
namespace {

TEST_F(EditorAllocationTest, ProcessingAllocatesNothingWhileAnotherThreadDragsAHostedPluginsKnob) {
  demo.Dispatch(effEditIdle);
  auto* knob = dynamic_cast<CMyBmpCtrl*>(
      FindOnPanel(demo.Editor(), [](CVisualOb& visual) {
        auto* control = dynamic_cast<CMyBmpCtrl*>(&visual);
        return control != nullptr && control->GetImageName() == "knob_sm";
      }));
  ASSERT_NE(knob, nullptr) << "the parameter list's first knob";
  const Rect r = knob->GetRect();
  const Point screen = knob->LocalToScreen({static_cast<std::int32_t>(r.Width() / 2), static_cast<std::int32_t>(r.Height() / 2)});
  const Point origin = demo.Editor().GetScreen()->Origin();
  const Point centre{screen.x - origin.x, screen.y - origin.y};
  ExpectNoAllocationsWhile([&] {
    demo.DragDown(centre, 3);
    demo.DragDown(centre, -3);
  });
}

}  // namespace
}  // namespace effect_test
