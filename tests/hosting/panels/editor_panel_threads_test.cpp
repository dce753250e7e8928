// The plug-in automates and asks for its display from a thread of its own while its editor is
// shown in our panel: the window thread pumps the editor, idles it and takes the marks meanwhile.
#include <gtest/gtest.h>

#include "hosted_panel_fixture.h"
#include "hosting/panels/control_client_vst2.h"

namespace hosted_panels_test {
namespace {

using EditorPanelThreads = HostedPanelFixture;

TEST_F(EditorPanelThreads, ThePluginsOwnThreadAutomatesWhileItsEditorIsPumped) {
  fake.Script().flags = 16 | effFlagsHasEditor;
  fake.Script().midiFromOwnThread = true;
  Ctl_VST_Plugin& module = AddVstModule();
  CVisualOb* built = OpenPanel(module);
  ASSERT_NE(built, nullptr);
  ASSERT_NE(gui_test::FindBelow<CControlClient_vst2>(*built), nullptr);
  VST_Wrapper& wrapper = module.GetWrapper();
  wrapper.Resume();  // starts the plug-in's thread
  for (int i = 0; i < 200; ++i) {
    module.OnIdle();
    screen.Pump();
  }
  wrapper.Suspend();  // joins it
  EXPECT_EQ(fake.CallsOf(effEditIdle).size(), 200u);
  panel_root.Close();
  panel_root.DeleteChildren();
  EXPECT_EQ(fake.CallsOf(effEditClose).size(), 1u);
}

}  // namespace
}  // namespace hosted_panels_test
