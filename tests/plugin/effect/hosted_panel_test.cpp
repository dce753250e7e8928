// The hosted panel fixture (hosted_project_writer's project with Kars embedded, the ".dat" beside
// this program) in the effect's headless editor: the sub panel shows the plug-in's parameter list,
// a header and "Sustain", "Release" in seconds and "Volume" in per cent, as its golden, which the
// same project shows under X11 too.
#include <gtest/gtest.h>

#include "hosting/panels/control_client_vst1.h"
#include "hosting/panels/list_cells.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/ov_vst_editor.h"
#include "support/golden.h"

namespace effect_test {
namespace {

using hosted_panels_test::CellText;

TEST(HostedPanelTest, TheSubPanelShowsThePluginsParameterList) {
  DemoEffect hosted;
  ASSERT_TRUE(hosted.Made()) << "the hosted panel fixture beside the program";
  ASSERT_TRUE(hosted.OpenEditor());
  hosted.Dispatch(effEditIdle);
  auto* list = FindOnPanel<CControlClient_vst1>(hosted.Editor());
  ASSERT_NE(list, nullptr) << "the plug-in is embedded and loads";
  ASSERT_EQ(list->RowCount(), 4);
  const char* expected[4][3] = {
      {"Name", "Value", "Units"}, {"Sustain", "", ""}, {"Release", "", "s"}, {"Volume", "", "%"}};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(CellText(*list, row, 0), expected[row][0]) << row;
    EXPECT_EQ(CellText(*list, row, 2), expected[row][2]) << row;
  }
  EXPECT_EQ(CellText(*list, 0, 1), "Value");
  EXPECT_TRUE(gfx_test::MatchesGolden(*hosted.Editor().GetScreen()->Buffer(), "hosted_panel_kars"));
}

}  // namespace
}  // namespace effect_test
