// What the host's bank chunk keeps of what a user set in the editor beyond the main container's
// programs: an inner container's program choice and names (its own "Patch Select"), an inner
// container's values when it ignores program changes, and a hosted plug-in's own state. Each is
// saved in one instance and restored into a new one, as a host saves and reopens a session.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/application/app_fixture.h"
#include "app/doc_base.h"
#include "document/control.h"
#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_module_folder.h"
#include "hosting/vst_rig.h"
#include "platform/os/messages.h"

namespace {

using ChunkBytes = std::vector<std::uint8_t>;

// One instance's patch: the main container with a slider of its own, "Inner" (a "Patch Select"
// and a slider), "Own" (ignores program changes; a slider) and, when asked, "Hosted" on the fake.
struct Instance {
  explicit Instance(bool hosted) {
    EXPECT_TRUE(document.OnNewDocument());
    main = &dynamic_cast<CContainer&>(app_test::AddModule(*document.GetRootContainer(), "Container", "Main"));
    main_slider = &dynamic_cast<CControl&>(app_test::AddModule(*main, "Slider", "Level"));
    inner = &dynamic_cast<CContainer&>(app_test::AddModule(*main, "Container", "Inner"));
    app_test::AddModule(*inner, "Patch Select", "Select");
    inner_slider = &dynamic_cast<CControl&>(app_test::AddModule(*inner, "Slider", "Tone"));
    own = &dynamic_cast<CContainer&>(app_test::AddModule(*main, "Container", "Own"));
    own->GetPlug("Ignore Program Change")->SetValueText("1");
    own_slider = &dynamic_cast<CControl&>(app_test::AddModule(*own, "Slider", "Depth"));
    if (hosted) {
      module = &dynamic_cast<Ctl_VST_Plugin&>(app_test::AddModule(*main, "VST Plugin", "Hosted"));
      module->SetPluginFile("\\session.dll");
      module->OnLoaded();
      EXPECT_TRUE(module->GetWrapper().IsLoaded());
    }
  }
  ChunkBytes HostChunk() {
    const void* data = nullptr;
    const int size = main->GetHostChunk(&data, false);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
  }
  ChunkBytes Chunk() {
    const void* data = nullptr;
    const int size = main->GetChunk(&data, false);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
  }
  void Restore(ChunkBytes chunk) { main->SetHostChunk(chunk.data(), static_cast<int>(chunk.size()), false); }
  // What the program bar does when the user picks a program.
  static void Choose(CContainer& container, int program) {
    container.CUG::OnMenuCommand(view_kind::kPanel, menu_command::kFirstProgram + program);
  }

  app_test::TestApp app;
  COrvantaDocBase document{&app};
  CContainer* main = nullptr;
  CControl* main_slider = nullptr;
  CContainer* inner = nullptr;
  CControl* inner_slider = nullptr;
  CContainer* own = nullptr;
  CControl* own_slider = nullptr;
  Ctl_VST_Plugin* module = nullptr;
};

class VstSessionTest : public ::testing::Test {
 protected:
  VstSessionTest() {
    platform::os::ClearCapturedMessages();
    vst_test::PlaceInModuleFolder(fake.Path(), "session.dll");
  }
  vst_test::FakePlugin fake;
};

TEST_F(VstSessionTest, InnerProgramsAndOwnValuesComeBackInANewInstance) {
  ChunkBytes chunk;
  {
    Instance saved(false);
    Instance::Choose(*saved.inner, 5);
    saved.inner->SetProgramName("Bright");
    saved.inner->SetPatchName(2, "Dark");
    Instance::Choose(*saved.own, 3);
    saved.own->SetProgramName("Mine");
    saved.own_slider->SetPatchFloatValue(3, 7.5);
    saved.main_slider->SetPatchFloatValue(0, 2.5);
    chunk = saved.HostChunk();
  }
  Instance restored(false);
  restored.Restore(chunk);
  EXPECT_EQ(restored.main_slider->GetPatchFloatValue(0), 2.5);
  EXPECT_EQ(restored.inner->GetCurrentProgram(), 5);
  EXPECT_EQ(restored.inner->GetPatchName(5), "Bright");
  EXPECT_EQ(restored.inner->GetPatchName(2), "Dark");
  EXPECT_EQ(restored.own->GetCurrentProgram(), 3);
  EXPECT_EQ(restored.own->GetPatchName(3), "Mine");
  EXPECT_EQ(restored.own_slider->GetPatchFloatValue(3), 7.5);
  EXPECT_EQ(restored.main->GetCurrentProgram(), 0) << "the host's program is the host's to set";
  EXPECT_TRUE(platform::os::CapturedMessages().empty());
}

// The plug-in's editor state: its bank chunk when its programs are chunks, else its values;
// either way its program names, current program and the controllers bound to its parameters.
TEST_F(VstSessionTest, AHostedPluginsStateComesBackInANewInstance) {
  for (const bool chunked : {true, false}) {
    SCOPED_TRACE(chunked ? "chunks" : "parameters");
    ovfake::Script& script = fake.Script();
    script.flags = effFlagsCanReplacing | (chunked ? effFlagsProgramChunks : 0);
    const char kState[] = "set in the plug-in's editor";
    ChunkBytes chunk;
    {
      Instance saved(true);
      std::memcpy(script.chunk, kState, sizeof kState);
      script.chunkSize = chunked ? static_cast<int>(sizeof kState) : 0;
      const float values[] = {0.25f, 0.5f, 0.75f};
      for (int p = 0; p < 3; ++p) script.parameters[p] = values[p];
      saved.module->SelectProgram(1);
      saved.module->SetProgramName("Lead Two");
      saved.module->GetVstParameters()[0]->SetMidiController(7);
      chunk = saved.HostChunk();
    }
    // What the plug-in holds when the session is reopened.
    std::strcpy(script.programNames[1], "Lead");
    script.chunkSize = 0;
    for (float& value : script.parameters) value = 0.0f;
    Instance restored(true);
    restored.module->SelectProgram(0);
    fake.ClearLog();
    restored.Restore(chunk);
    if (chunked) {
      ASSERT_EQ(fake.Log().setChunkSize, static_cast<int>(sizeof kState));
      EXPECT_EQ(std::memcmp(fake.Log().setChunk, kState, sizeof kState), 0);
      EXPECT_EQ(fake.Log().setChunkIndex, 0) << "a bank";
    } else {
      EXPECT_EQ(script.parameters[0], 0.25f);
      EXPECT_EQ(script.parameters[1], 0.5f);
      EXPECT_EQ(script.parameters[2], 0.75f);
    }
    EXPECT_STREQ(script.programNames[1], "Lead Two");
    EXPECT_EQ(restored.module->GetCurrentProgram(), 1);
    EXPECT_EQ(restored.module->GetVstParameters()[0]->GetMidiController(), 7);
  }
}

// A patch with nothing of that kind keeps its chunk byte for byte, and a chunk written before
// (without the section) reads as it always did.
TEST_F(VstSessionTest, WithoutSuchStateTheChunkIsAsItWasAndOldChunksReadAsBefore) {
  Instance plain(false);
  plain.inner->Delete();
  plain.own->Delete();
  auto& follower = dynamic_cast<CContainer&>(app_test::AddModule(*plain.main, "Container", "Follower"));
  app_test::AddModule(follower, "Slider", "Inside");
  EXPECT_EQ(plain.HostChunk(), plain.Chunk());

  Instance saved(false);
  saved.main_slider->SetPatchFloatValue(4, 6.0);
  const ChunkBytes old = saved.Chunk();
  Instance restored(false);
  Instance::Choose(*restored.inner, 9);
  restored.Restore(old);
  EXPECT_EQ(restored.main_slider->GetPatchFloatValue(4), 6.0);
  EXPECT_EQ(restored.inner->GetCurrentProgram(), 9) << "nothing about it in the chunk";
}

// The section is outside data: cut anywhere, or a record changed, it costs at most what it
// holds; the main container's programs before it are set all the same.
TEST_F(VstSessionTest, ADamagedSectionLeavesTheMainProgramsRestored) {
  Instance saved(false);
  Instance::Choose(*saved.inner, 5);
  saved.main_slider->SetPatchFloatValue(0, 2.5);
  const ChunkBytes whole = saved.HostChunk();
  const ChunkBytes main_only = saved.Chunk();
  ASSERT_GT(whole.size(), main_only.size());
  for (std::size_t length = main_only.size(); length < whole.size(); ++length) {
    Instance restored(false);
    restored.Restore({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)});
    ASSERT_EQ(restored.main_slider->GetPatchFloatValue(0), 2.5) << length;
  }
  for (std::size_t at = main_only.size(); at < whole.size(); ++at) {
    ChunkBytes damaged = whole;
    damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ 0xFF);
    Instance restored(false);
    restored.Restore(damaged);
    ASSERT_EQ(restored.main_slider->GetPatchFloatValue(0), 2.5) << at;
    ASSERT_GE(restored.inner->GetCurrentProgram(), 0);
    ASSERT_LT(restored.inner->GetCurrentProgram(), CContainer::kProgramCount);
  }
}

}  // namespace
