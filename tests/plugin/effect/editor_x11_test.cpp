// The knob test's drag on a real X server (run under Xvfb): the effect made in the program opens
// its editor on the X11 backend in a host's window, XTest drags the knob on "Cutoff", and the
// host parameter and the window's pixels come out as on the headless screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "modules/ui/ctl_slider.h"
#include "platform/ui/x11_backend.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/ov_vst_editor.h"
#include "support/golden.h"
#include "support/x11_host.h"
#include "widgets/bitmap_control.h"

namespace effect_test {
namespace {

constexpr int kWidth = 400;  // the demo's editor
constexpr int kHeight = 260;

// Idles until the server has answered, a few times over.
void Settle(DemoEffect& demo, int rounds = 5) {
  for (int i = 0; i < rounds; ++i) {
    demo.Dispatch(effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TEST(EditorX11Test, AKnobDraggedThroughXTestSetsTheParameterAndShowsAsHeadless) {
  ui_test::XHost host(0, kWidth, kHeight);
  if (!host.Connected()) GTEST_SKIP() << "no X display";
  ASSERT_EQ(host.ScreenDepth(), 24) << "the pixels compare at 24 bits";
  DemoEffect demo(64, false);
  ASSERT_TRUE(demo.Made()) << "the demo project beside the program";
  AEffect* e = demo.Record();
  ASSERT_TRUE(demo.OpenEditor(host.Parent()));
  ov_vst_editor& editor = demo.Editor();
  Ctl_Slider* cutoff = SliderOf(editor, "Cutoff");
  ASSERT_NE(cutoff, nullptr);
  CMyBmpCtrl& knob = KnobOf(editor, *cutoff);
  Settle(demo);

  // The parent sits at the root's origin, the editor at the parent's.
  const Point from = BelowCentre(knob);
  host.Move(from.x, from.y);
  host.Button(1, true);
  Settle(demo, 1);
  for (int i = 1; i <= 30; ++i) {
    host.Move(from.x, from.y + i);
    demo.Dispatch(effEditIdle);
  }
  host.Button(1, false);
  Settle(demo);
  EXPECT_NEAR(e->getParameter(e, 0), 0.45f, 1e-6);

  auto& backend = dynamic_cast<platform::ui::X11Backend&>(editor.GetScreen()->GetBackend());
  const std::vector<std::uint32_t> shown = host.Grab(backend.WindowId(), kWidth, kHeight);
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(kWidth) * kHeight);
  const std::shared_ptr<platform::gfx::Bitmap> picture = platform::gfx::Bitmap::Create(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) picture->Row(y)[x] = shown[static_cast<std::size_t>(y) * kWidth + x];
  }
  EXPECT_TRUE(gfx_test::MatchesGolden(*picture, "demo_knob_dragged")) << "the headless snapshot after the drag";
}

// xkill on the editor: the next idle closes it, the host plays on and opens it again.
TEST(EditorX11Test, AKilledConnectionClosesTheEditorAndTheHostGoesOn) {
  ui_test::XHost host(0, kWidth, kHeight);
  if (!host.Connected()) GTEST_SKIP() << "no X display";
  DemoEffect demo(64, false);
  ASSERT_TRUE(demo.Made()) << "the demo project beside the program";
  ASSERT_TRUE(demo.OpenEditor(host.Parent()));
  Settle(demo, 1);
  const auto& backend = dynamic_cast<platform::ui::X11Backend&>(demo.Editor().GetScreen()->GetBackend());
  host.KillClientOf(backend.WindowId());
  Settle(demo, 1);
  EXPECT_FALSE(demo.Editor().IsOpen());
  EXPECT_EQ(platform::ui::X11Backend::Connections(), 0);
  demo.Run(8);
  ASSERT_TRUE(demo.OpenEditor(host.Parent()));
  Settle(demo);
  EXPECT_TRUE(demo.Editor().IsOpen());
  EXPECT_EQ(host.Children(), 1u);
  demo.Dispatch(effEditClose);
  EXPECT_EQ(platform::ui::X11Backend::Connections(), 0);
}

}  // namespace
}  // namespace effect_test
