// Random input on the shaping panels (run under ASan and UBSan too): presses, far moves, keys,
// idle calls, menu commands, releases that never come and repaints at odd sizes; the texts stay
// readable and bounded and nothing leaves the points' limits.
#include <gtest/gtest.h>

#include <random>

#include "gui/context_menu.h"
#include "gui/owner_drawn.h"
#include "modules/ui/ctl_env_edit.h"
#include "modules/ui/ctl_wave_shape.h"
#include "modules/ui/ctl_wave_shape2.h"
#include "panel_paint.h"
#include "panel_patch.h"
#include "platform/ui/messages.h"

namespace {

using panel_test::PanelPatch;

// The source of all random input. The fixed seed makes a run repeat the same steps with the same
// standard library, so a failure can be reproduced.
class Soak {
 public:
  explicit Soak(unsigned seed) : random_(seed) {}
  int Coordinate() {
    switch (Pick(4)) {
      // A quarter of the coordinates are extreme: the distance between two of them can be
      // 4000000000, which overflows a 32-bit int if computed carelessly. Another quarter lies in
      // -200 to 199 and the rest in -5 to 104, on or just off the panel.
      case 0: return Pick(2) == 0 ? -2000000000 : 2000000000;
      case 1: return Pick(400) - 200;
      default: return Pick(110) - 5;
    }
  }
  Point Where() { return {Coordinate(), Coordinate()}; }
  // Each side is 0 to 2 pixels in one case of six, otherwise 20 to 219, so empty and very thin
  // panels occur too.
  Point Size() { return {Pick(6) == 0 ? Pick(3) : 20 + Pick(200), Pick(6) == 0 ? Pick(3) : 20 + Pick(200)}; }
  // The distribution includes both ends, hence n - 1; n must be at least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  std::mt19937 random_;
};

TEST(ShapingPanelsSoakTest, EnvelopeUnderRandomInput) {
  PanelPatch<Ctl_Env_Edit> patch("Multistage Env");
  Ctl_Env_Edit& env = *patch.panel;
  CMyOwnerDrawn window{env};
  Soak soak(46);
  constexpr unsigned kKeys[] = {platform::ui::VK_TAB, platform::ui::VK_LEFT, platform::ui::VK_RIGHT,
                                platform::ui::VK_UP, platform::ui::VK_DOWN, 'A'};
  Point size{100, 50};
  for (int step = 0; step < 4000; ++step) {
    switch (soak.Pick(9)) {
      // The handler is called directly, not through the window, so the test sets the mouse capture
      // itself.
      case 0: CVisualOb::CaptureObject = &window; env.OnPanelButtonDown(soak.Where(), size); break;
      case 1: env.OnPanelMouseMove(soak.Where(), size, soak.Pick(4) != 0); break;
      case 2: env.OnPanelButtonUp(); break;
      case 3: env.OnPanelKeyDown(kKeys[soak.Pick(6)], soak.Pick(2) == 0 ? 0u : 1u << 14, size); break;
      // Idle work stops when OnIdle returns false, or after 50 calls so that one step stays short.
      case 4: for (int i = 0; i < 50 && env.OnIdle(); ++i) {} break;
      case 5: {
        ContextMenu menu;
        env.BuildPanelMenu(menu, soak.Where(), size);
        // Only commands the menu offers are sent, and an empty menu is skipped because Pick(0)
        // would have no valid range.
        if (!menu.Items().empty()) env.OnMenuCommand(128, static_cast<int>(menu.Items()[static_cast<std::size_t>(soak.Pick(static_cast<int>(menu.Items().size())))].id));
        break;
      }
      case 6: CVisualOb::CaptureObject = nullptr; break;  // the window closed mid-drag
      // The size can change between a press and the next move, as when a panel is resized during a
      // drag.
      case 7: size = soak.Size(); break;
      default: panel_test::Painted(env, size); break;
    }
    // The limits are checked after every step, so a failure shows up at the input that caused it.
    ASSERT_FALSE(env.GetPoints().empty());
    ASSERT_GE(env.GetSpan(), 0.001f);
    ASSERT_LE(env.GetSpan(), 1000.0f);
    for (const EnvelopePoint& p : env.GetPoints()) ASSERT_TRUE(p.level >= -1.0f && p.level <= 1.0f && p.time >= 0.0f && p.time <= 999.0f);
  }
  // The capture pointer is shared by all windows and may still point to the local window, which is
  // about to be destroyed.
  CVisualOb::CaptureObject = nullptr;
}

template <class Shaper>
void ShaperUnderRandomInput(const char* type) {
  PanelPatch<Shaper> patch(type);
  Shaper& shaper = *patch.panel;
  Soak soak(117);
  Point size{100, 100};
  for (int step = 0; step < 3000; ++step) {
    switch (soak.Pick(5)) {
      case 0: shaper.OnPanelButtonDown(soak.Where()); break;
      case 1: shaper.OnPanelMouseMove(soak.Where(), soak.Pick(4) != 0); break;
      case 2: shaper.OnPanelButtonUp(); break;
      case 3: size = soak.Size(); break;
      default: panel_test::Painted(shaper, size); break;
    }
    // The points are kept in panel units, so they must stay within 0 to kCurvePanelSize, both
    // included, whatever size was last painted.
    for (const CurvePoint& p : shaper.GetPoints()) {
      ASSERT_TRUE(p.x >= 0 && p.x <= kCurvePanelSize && p.y >= 0 && p.y <= kCurvePanelSize);
    }
  }
}

TEST(ShapingPanelsSoakTest, ShapersUnderRandomInput) {
  ShaperUnderRandomInput<Ctl_WaveShape>("WaveShaper");
  ShaperUnderRandomInput<Ctl_WaveShape2>("WaveShaper2");
}

}  // namespace
