// The generic panel of a plug-in without an editor: a header and one row per parameter of its
// programs, knobs numbered in row order, built inside the scroll decorator under the program bar;
// nothing in property and module windows; the headless golden.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/scroll_decorator.h"
#include "hosted_panel_fixture.h"
#include "hosting/panels/control_client_vst1.h"
#include "list_cells.h"
#include "support/captured_texts.h"
#include "support/golden.h"
#include "widgets/patch_sel_decorator.h"
#include "widgets/text_label.h"

namespace hosted_panels_test {
namespace {

using ParameterListTest = HostedPanelFixture;

TEST_F(ParameterListTest, AHeaderAndOneRowPerParameterOfTheProgramsUnderTheProgramBar) {
  std::strcpy(fake.Script().parameterNames[1], "Cutoff");
  Ctl_VST_Plugin& module = AddVstModule();
  CVisualOb* built = OpenPanel(module);
  ASSERT_NE(dynamic_cast<CPatchSelDecorator*>(built), nullptr) << "the plug-in's programs get the bar";
  auto* decorator = gui_test::FindBelow<ScrollDecorator>(*built);
  ASSERT_NE(decorator, nullptr);
  auto* list = dynamic_cast<CControlClient_vst1*>(decorator->GetChild());
  ASSERT_NE(list, nullptr) << "the list right inside the decorator";
  EXPECT_TRUE(list->HasFlag(visual_flags::kTemporary));

  ASSERT_EQ(list->RowCount(), 4) << "the header and 3 parameters: neither \"Program\" nor \"Program Name\"";
  const char* header[] = {"Name", "Value", "Units"};
  for (int column = 0; column < 3; ++column) {
    auto* label = dynamic_cast<CMyTextLabel*>(Cell(*list, 0, column));
    ASSERT_NE(label, nullptr) << column;
    EXPECT_EQ(label->GetText(), header[column]);
    EXPECT_EQ(label->GetTextColour(), 0u);
  }
  const char* names[] = {"Param 0", "Cutoff", "Param 2"};
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(CellText(*list, row, 0), names[row - 1]) << "the name row's label";
    CVisualOb* editor = Cell(*list, row, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTabOrder(), row - 1);
    EXPECT_EQ(CellText(*list, row, 2), "units");
    EXPECT_EQ(dynamic_cast<CMyTextLabel&>(*Cell(*list, row, 2)).GetTextColour(), 0u);
  }
  screen.Get().PaintAll();
  EXPECT_TRUE(gfx_test::MatchesGolden(screen.Snapshot(), "hosted_parameter_list"));

  // Renamed in the plug-in while shown: the list keeps what it was built with.
  std::strcpy(fake.Script().parameterNames[1], "Q");
  screen.Get().PaintAll();
  EXPECT_EQ(list->RowCount(), 4);
}

TEST_F(ParameterListTest, PropertyAndModuleWindowsGetNoPanelAndNoMessage) {
  Ctl_VST_Plugin& module = AddVstModule();
  module.GetWrapper().OpenEditor(nullptr);
  for (int kind : {view_kind::kProperties, view_kind::kModuleWindow}) {
    panel_root.kind = kind;
    EXPECT_EQ(OpenPanel(module), nullptr) << kind;
  }
  EXPECT_TRUE(platform::os::CapturedMessages().empty());
}

TEST_F(ParameterListTest, AnOpenEditorRefusesThePanelUntilItCloses) {
  Ctl_VST_Plugin& module = AddVstModule();
  fake.Script().editOpenAnswersZero = true;  // open all the same
  VST_Wrapper& wrapper = module.GetWrapper();
  const VST_Wrapper::EditorId editor = wrapper.OpenEditor(nullptr);
  EXPECT_EQ(OpenPanel(module), nullptr);
  EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{"Can't open VST Panel twice"});
  wrapper.CloseEditor(editor);
  EXPECT_NE(OpenPanel(module), nullptr) << "the list opens once the editor closed";
}

}  // namespace
}  // namespace hosted_panels_test
