// The panel fixture (panel_project_writer's project, the ".dat" beside this program) in the
// effect's headless editor: the sub panel shows "Inner" under its program bar, the paged group
// its second page; the bar's next-program arrow moves "Inner" to its second program, which only
// the name editor shows.
#include <gtest/gtest.h>

#include <vector>

#include "document/container.h"
#include "gui/gui_fixtures.h"
#include "platform/gfx/bitmap.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/ov_vst_view.h"
#include "support/golden.h"
#include "widgets/param_controls.h"

namespace effect_test {
namespace {

// The smallest rect that holds every pixel where the two differ; empty when none does.
Rect Difference(const platform::gfx::Bitmap& a, const platform::gfx::Bitmap& b) {
  Rect changed{a.Width(), a.Height(), 0, 0};
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) == b.Pixel(x, y)) continue;
      changed = {std::min(changed.left, x), std::min(changed.top, y), std::max(changed.right, x + 1),
                 std::max(changed.bottom, y + 1)};
    }
  }
  return changed.left < changed.right ? changed : Rect{};
}

TEST(PanelFixtureTest, TheNextProgramArrowChangesOnlyTheNameEditor) {
  DemoEffect panels;
  ASSERT_TRUE(panels.Made()) << "the panel fixture beside the program";
  ASSERT_TRUE(panels.OpenEditor());
  panels.Dispatch(effEditIdle);
  const platform::gfx::Bitmap& buffer = *panels.Editor().GetScreen()->Buffer();
  ASSERT_EQ((std::pair{buffer.Width(), buffer.Height()}), (std::pair{320, 240}));
  const std::uint32_t black = 0x000000;
  const std::uint32_t placeholder = 0x7D7D7D;
  EXPECT_EQ(buffer.Pixel(22, 26) & 0xFFFFFFu, black) << "the previous-program arrow";
  EXPECT_EQ(buffer.Pixel(38, 26) & 0xFFFFFFu, black) << "the next-program arrow";
  EXPECT_EQ(buffer.Pixel(60, 180) & 0xFFFFFFu, placeholder) << "image B on the page shown";
  EXPECT_EQ(buffer.Pixel(79, 199) & 0xFFFFFFu, placeholder);
  EXPECT_NE(buffer.Pixel(20, 180) & 0xFFFFFFu, placeholder) << "image A's page is not shown";
  EXPECT_TRUE(gfx_test::MatchesGolden(buffer, "panel_fixture"));
  const platform::gfx::Bitmap before = buffer;

  auto* inner = dynamic_cast<CContainer*>(ModuleOf(panels.Editor(), "Inner"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetCurrentProgram(), 0);
  const std::vector<CMyEdit*> edits = gui_test::AllBelow<CMyEdit>(panels.Editor().GetView());
  ASSERT_EQ(edits.size(), 1u) << "the program name's editor";
  EXPECT_EQ(edits[0]->GetWindowText(), "Patch 1");

  panels.Click({38, 26});
  panels.Dispatch(effEditIdle);
  EXPECT_EQ(inner->GetCurrentProgram(), 1);
  EXPECT_EQ(edits[0]->GetWindowText(), "Patch 2");
  EXPECT_TRUE(gfx_test::MatchesGolden(buffer, "panel_fixture_next"));
  const Rect changed = Difference(before, buffer);
  const Rect field = edits[0]->GetRectInWindow();
  EXPECT_FALSE(changed.IsEmpty());
  EXPECT_EQ(field.Intersect(changed), changed)
      << "changed (" << changed.left << "," << changed.top << "," << changed.right << "," << changed.bottom << ")";
}

// The program chosen and renamed on the inner program bar is part of the session the host saves:
// its bank chunk, restored into a new instance, brings "Inner" back to it.
TEST(PanelFixtureTest, TheInnerProgramChosenOnItsBarComesBackWithTheHostsChunk) {
  std::vector<std::uint8_t> chunk;
  {
    DemoEffect saved;
    ASSERT_TRUE(saved.Made()) << "the panel fixture beside the program";
    ASSERT_TRUE(saved.OpenEditor());
    saved.Dispatch(effEditIdle);
    saved.Click({38, 26});
    saved.Click({38, 26});
    const std::vector<CMyEdit*> edits = gui_test::AllBelow<CMyEdit>(saved.Editor().GetView());
    ASSERT_EQ(edits.size(), 1u);
    const Rect field = edits[0]->GetRectInWindow();
    saved.Click({(field.left + field.right) / 2, (field.top + field.bottom) / 2});
    for (int i = 0; i < 8; ++i) saved.Input().Key(platform::ui::VK_BACK);
    saved.Input().Type("Bright");
    saved.Input().Key(platform::ui::VK_RETURN);
    saved.Dispatch(effEditIdle);
    auto* inner = dynamic_cast<CContainer*>(ModuleOf(saved.Editor(), "Inner"));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->GetCurrentProgram(), 2);
    ASSERT_EQ(inner->GetPatchName(2), "Bright");
    void* data = nullptr;
    const auto size = saved.Dispatch(effGetChunk, 0, &data);
    ASSERT_GT(size, 0);
    chunk.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
  }
  DemoEffect restored;
  restored.Dispatch(effSetChunk, static_cast<VstIntPtr>(chunk.size()), chunk.data());
  ASSERT_TRUE(restored.OpenEditor());
  restored.Dispatch(effEditIdle);
  auto* inner = dynamic_cast<CContainer*>(ModuleOf(restored.Editor(), "Inner"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetCurrentProgram(), 2);
  EXPECT_EQ(inner->GetPatchName(2), "Bright");
  const std::vector<CMyEdit*> edits = gui_test::AllBelow<CMyEdit>(restored.Editor().GetView());
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0]->GetWindowText(), "Bright") << "the bar shows it";
}

}  // namespace
}  // namespace effect_test
