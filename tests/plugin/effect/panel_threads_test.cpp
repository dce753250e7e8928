// The program bar used on the editor's thread while another thread processes blocks: its arrows
// and its program menu move the panel fixture's inner container (the copy whose inner container
// also holds a slider with a value per program, the ".dat" beside this program) from program to
// program, and the slider's value goes to its engine object at each change.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "document/container.h"
#include "gui/gui_fixtures.h"
#include "modules/ui/ctl_slider.h"
#include "platform/ui/menu.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/ov_vst_view.h"
#include "widgets/patch_sel_decorator.h"

namespace effect_test {
namespace {

// Inside the item, in editor coordinates.
Point PointIn(CVisualOb& item) {
  const Rect r = item.GetRectInWindow();
  return {r.left + 4, r.top + 4};
}

TEST(PanelThreadsTest, TheBarsArrowsAndProgramMenuWhileTheAudioRuns) {
  DemoEffect panels;
  ASSERT_TRUE(panels.Made()) << "the panel fixture beside the program";
  ASSERT_TRUE(panels.OpenEditor());
  panels.Dispatch(effEditIdle);
  auto* inner = dynamic_cast<CContainer*>(ModuleOf(panels.Editor(), "Inner"));
  ASSERT_NE(inner, nullptr);
  Ctl_Slider* slider = nullptr;
  for (CUG* module : inner->Modules()) {
    if (auto* found = dynamic_cast<Ctl_Slider*>(module)) slider = found;
  }
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(slider->GetEngineObject(), nullptr) << "the slider's engine half takes each program's value";
  CPatchSelDecorator* bar = gui_test::FindBelow<CPatchSelDecorator>(panels.Editor().GetView());
  ASSERT_NE(bar, nullptr);
  const std::vector<CVisualOb*> items = gui_test::ChildrenOf(*bar);
  ASSERT_EQ(items.size(), 7u) << "six items above the panel";
  const Point previous = PointIn(*items[0]);
  const Point next = PointIn(*items[1]);
  const Point menu = PointIn(*items[3]);

  std::latch go(2);
  std::atomic<bool> working{true};
  std::atomic<int> chosen{0};
  std::thread audio([&] {
    go.arrive_and_wait();
    while (working.load()) panels.Run(1);
  });
  std::thread window([&] {
    go.arrive_and_wait();
    for (int round = 0; round < 10; ++round) {
      panels.Click(next);
      panels.Click(next);
      panels.Click(previous);
      panels.Click(menu);
      if (platform::ui::MenuPopup* shown = platform::ui::TrackedMenu()) {
        shown->Choose(static_cast<std::size_t>(round * 3));
        ++chosen;
      }
      panels.Dispatch(effEditIdle);
    }
    working.store(false);
  });
  window.join();
  audio.join();
  EXPECT_EQ(chosen.load(), 10);
  EXPECT_EQ(inner->GetCurrentProgram(), 27) << "the last choice";
  EXPECT_DOUBLE_EQ(slider->GetPatchFloatValue(-1), 7.0) << "the slider's value of that program";
}

}  // namespace
}  // namespace effect_test
