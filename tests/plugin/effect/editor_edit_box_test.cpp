// The readout under the demo's "Cutoff" knob on the real editor's panel of the effect made in
// the program: a value typed and left with Tab sets the host parameter, tells the host, turns
// the knob and reaches the engine; the host's value and a program change show in the field at
// the next idle.
#include <gtest/gtest.h>

#include "modules/ui/ctl_slider.h"
#include "modules/ui/ug_slider.h"
#include "platform/ui/messages.h"
#include "plugin/effect/demo_editor_fixture.h"
#include "plugin/ov_vst_editor.h"
#include "support/golden.h"
#include "widgets/bitmap_control.h"
#include "widgets/param_controls.h"

namespace effect_test {
namespace {

using EditorEditBoxTest = DemoEditorTest;

TEST_F(EditorEditBoxTest, TypedValueHostValueAndProgramChangeThroughTheRealEditor) {
  AEffect* e = demo.Record();
  ov_vst_editor& editor = demo.Editor();
  CMyEdit* field = &ReadoutOf(editor, *cutoff);
  demo.Dispatch(effEditIdle);
  EXPECT_EQ(field->GetWindowText(), "8.00");

  const int automatedBefore = DemoEffect::Automations(0);
  const Rect r = field->GetRectInWindow();
  demo.Click({r.left + 3, r.top + 3});
  demo.Input().Type("7.5");
  demo.Input().Key(platform::ui::VK_TAB);
  demo.Dispatch(effEditIdle);
  EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.6875f);
  EXPECT_EQ(demo.Display(0), "7.500");
  EXPECT_EQ(field->GetWindowText(), "7.50");
  EXPECT_GT(DemoEffect::Automations(0), automatedBefore);
  EXPECT_EQ(KnobOf(editor, *cutoff).GetDrawOffset(), 43 * kKnobFrameSide) << "0.6875 of 63 frames, rounded";
  EXPECT_TRUE(gfx_test::MatchesGolden(*editor.GetScreen()->Buffer(), "demo_edit_box"));
  demo.Run(1);
  auto* engine = dynamic_cast<ug_slider*>(cutoff->GetEngineObject());
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->GetValueText(), "7.500");

  e->setParameter(e, 0, 0.25f);
  demo.Run(1);
  demo.Dispatch(effEditIdle);
  EXPECT_EQ(field->GetWindowText(), "4.00");

  demo.Dispatch(effSetProgram, 1);  // "Soft Pad": 5.5 V
  demo.Dispatch(effEditIdle);
  EXPECT_EQ(field->GetWindowText(), "5.50");
}

}  // namespace
}  // namespace effect_test
