// The hosted editor fixture (hosted_project_writer's 900 x 300 project on the fake with an editor
// of 800 x 107, the ".dat" beside this program) in the effect's headless editor: the sub panel
// holds the plug-in's editor window at its size under the program bar, as its golden, which the
// same layout on ZamComp shows under X11 outside the editor's window; opening the editor reloads
// the plug-in when its library changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "hosting/ctl_vst_plugin.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

#include "hosting/panels/control_client_vst2.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/ov_vst_editor.h"
#include "support/golden.h"

namespace effect_test {
namespace {

TEST(HostedEditorTest, TheSubPanelHoldsThePluginsEditorAtItsSize) {
  DemoEffect hosted;
  ASSERT_TRUE(hosted.Made()) << "the hosted editor fixture beside the program";
  ASSERT_TRUE(hosted.OpenEditor());
  hosted.Dispatch(effEditIdle);
  auto* panel = FindOnPanel<CControlClient_vst2>(hosted.Editor());
  ASSERT_NE(panel, nullptr) << "the plug-in is embedded, loads and has an editor";
  EXPECT_NE(panel->Handle(), 0u);
  EXPECT_EQ(panel->GetPreferredSize(), (Point{800, 107}));
  Rect r;
  panel->GetClientRect(&r);
  EXPECT_EQ(r, (Rect{0, 0, 800, 107}));
  EXPECT_TRUE(gfx_test::MatchesGolden(*hosted.Editor().GetScreen()->Buffer(), "hosted_editor_fake"));
}

TEST(HostedEditorTest, OpeningTheEditorReloadsThePluginWhenItsLibraryChanged) {
  DemoEffect hosted;
  ASSERT_TRUE(hosted.Made()) << "the hosted editor fixture beside the program";
  ASSERT_TRUE(hosted.OpenEditor());
  auto* module = dynamic_cast<Ctl_VST_Plugin*>(ModuleOf(hosted.Editor(), "Hosted"));
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetFileChangeMinute(), -1) << "unchanged since the effect loaded it";
  hosted.Dispatch(effEditClose);

  const std::string library = platform::os::ToNativePath(module->GetFullPath());
  const std::int64_t loaded = platform::os::FileWriteTime(library);
  ASSERT_NE(loaded, 0);
  const struct timespec changed[2] = {{static_cast<std::time_t>(loaded / 1000000000) + 60, 0},
                                      {static_cast<std::time_t>(loaded / 1000000000) + 60, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, library.c_str(), changed, AT_SYMLINK_NOFOLLOW), 0);
  ASSERT_TRUE(hosted.OpenEditor());
  EXPECT_GE(module->GetFileChangeMinute(), 0) << "reloaded";
  EXPECT_TRUE(module->GetWrapper().IsLoaded());
  hosted.Dispatch(effEditIdle);
  auto* panel = FindOnPanel<CControlClient_vst2>(hosted.Editor());
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(module->GetWrapper().IsEditorOpen());
  EXPECT_EQ(panel->GetPreferredSize(), (Point{800, 107}));
}

}  // namespace
}  // namespace effect_test
