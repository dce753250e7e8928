// What the host's bank chunk keeps of what a user set in the editor beyond the main container's
// programs: an inner container's program choice and names (its own "Patch Select"), an inner
// container's values when it ignores program changes, and a hosted plug-in's own state. Each is
// saved in one instance and restored into a new one, as a host saves and reopens a session, also
// with modules of one name and in a reordered project. A hosted plug-in that reloads its edit
// buffer at a program change keeps the edit there and in its program files and project state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/application/app_fixture.h"
#include "app/doc_base.h"
#include "document/document_version.h"
#include "document/control.h"
#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_module_folder.h"
#include "hosting/vst_rig.h"
#include "platform/archive/archive.h"
#include "platform/os/messages.h"

namespace {

using ChunkBytes = std::vector<std::uint8_t>;

// One instance's patch: the main container with a slider of its own, "Inner" (a "Patch Select"
// and a slider), "Own" (ignores program changes; a slider) and, when asked, "Hosted" on the fake;
// reordered, as a later version of the project may hold them: added in the other order.
struct Instance {
  explicit Instance(bool hosted, bool reordered = false) {
    EXPECT_TRUE(document.OnNewDocument());
    main = &dynamic_cast<CContainer&>(app_test::AddModule(*document.GetRootContainer(), "Container", "Main"));
    main_slider = &dynamic_cast<CControl&>(app_test::AddModule(*main, "Slider", "Level"));
    if (hosted && reordered) module = &AddHosted("Hosted");
    if (reordered) AddOwn();
    inner = &dynamic_cast<CContainer&>(app_test::AddModule(*main, "Container", "Inner"));
    app_test::AddModule(*inner, "Patch Select", "Select");
    inner_slider = &dynamic_cast<CControl&>(app_test::AddModule(*inner, "Slider", "Tone"));
    if (!reordered) AddOwn();
    if (hosted && !reordered) module = &AddHosted("Hosted");
  }
  void AddOwn() {
    own = &dynamic_cast<CContainer&>(app_test::AddModule(*main, "Container", "Own"));
    own->GetPlug("Ignore Program Change")->SetValueText("1");
    own_slider = &dynamic_cast<CControl&>(app_test::AddModule(*own, "Slider", "Depth"));
  }
  Ctl_VST_Plugin& AddHosted(const std::string& name) {
    auto& hosted = dynamic_cast<Ctl_VST_Plugin&>(app_test::AddModule(*main, "VST Plugin", name));
    hosted.SetPluginFile("\\session.dll");
    hosted.OnLoaded();
    EXPECT_TRUE(hosted.GetWrapper().IsLoaded());
    return hosted;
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

  // A plug-in that keeps values per program and reloads its edit buffer from them at
  // effSetProgram, playing program 0 as a fresh one does.
  void MakePresetBased(bool chunked) {
    ovfake::Script& script = fake.Script();
    script.flags = effFlagsCanReplacing | (chunked ? effFlagsProgramChunks : 0);
    script.presetBased = true;
    for (int p = 0; p < 2; ++p) {
      for (int i = 0; i < 3; ++i) script.programValues[p][i] = 0.125f * static_cast<float>(p + 1) + 0.0625f * static_cast<float>(i);
    }
    Fresh();
  }
  void Fresh() { std::copy_n(fake.Script().programValues[0], 3, fake.Script().parameters); }
  // What a user does in the plug-in's editor or through MIDI: program 1, then its first value
  // changed without storing it into the program.
  static constexpr float kEdit = 0.875f;
  static void Edit(Ctl_VST_Plugin& module) {
    module.SelectProgram(1);
    module.GetVstParameters()[0]->SetValueNormalised(kEdit);
  }
  // The edit plays, in program 1.
  void ExpectEditPlays(Ctl_VST_Plugin& module) {
    EXPECT_EQ(fake.Script().parameters[0], kEdit);
    EXPECT_EQ(module.GetCurrentProgram(), 1);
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

// Records go to their own modules when names repeat and when the project holds its modules in
// another order: two containers named "Synth", the first following the host's programs (no
// record of its own), the second with its own "Patch Select".
TEST_F(VstSessionTest, RecordsFindTheirModulesWhenNamesRepeatOrTheOrderChanged) {
  // A module added goes first among the container's children.
  const auto twoSynths = [](Instance& instance) {
    auto& selecting = dynamic_cast<CContainer&>(app_test::AddModule(*instance.main, "Container", "Synth"));
    app_test::AddModule(selecting, "Patch Select", "Select");
    auto& follower = dynamic_cast<CContainer&>(app_test::AddModule(*instance.main, "Container", "Synth"));
    app_test::AddModule(follower, "Slider", "Cutoff");
    EXPECT_EQ(instance.main->GetChildren().front().get(), &follower);
    return std::pair<CContainer*, CContainer*>{&follower, &selecting};
  };
  ChunkBytes chunk;
  {
    Instance saved(true);
    const auto [follower, selecting] = twoSynths(saved);
    saved.main->SetCurrentProgram(4);  // the host's program change, which the follower follows
    Instance::Choose(*selecting, 7);
    selecting->SetProgramName("Mine");
    Instance::Choose(*saved.inner, 5);
    Instance::Choose(*saved.own, 3);
    saved.own_slider->SetPatchFloatValue(3, 7.5);
    saved.module->SelectProgram(1);
    chunk = saved.HostChunk();
  }
  for (const bool reordered : {false, true}) {
    SCOPED_TRACE(reordered ? "reordered" : "same order");
    Instance restored(true, reordered);
    const auto [follower, selecting] = twoSynths(restored);
    restored.Restore(chunk);
    EXPECT_EQ(follower->GetCurrentProgram(), restored.main->GetCurrentProgram()) << "it plays the host's program";
    EXPECT_NE(follower->GetPatchName(7), "Mine");
    EXPECT_EQ(selecting->GetCurrentProgram(), 7);
    EXPECT_EQ(selecting->GetPatchName(7), "Mine");
    EXPECT_EQ(restored.inner->GetCurrentProgram(), 5);
    EXPECT_EQ(restored.own->GetCurrentProgram(), 3);
    EXPECT_EQ(restored.own_slider->GetPatchFloatValue(3), 7.5);
    EXPECT_EQ(restored.module->GetCurrentProgram(), 1);
  }
}

// Two hosted plug-ins of one name whose shapes differ, in the other order in the later project:
// each record is refused by the module it was expected at and taken by the one it fits.
TEST_F(VstSessionTest, ARecordTheExpectedModuleRefusesGoesToTheOneItFits) {
  ovfake::Script& script = fake.Script();
  const auto addTwins = [&](Instance& instance, bool threeFirst) {
    std::vector<Ctl_VST_Plugin*> twins;
    for (const int parameters : threeFirst ? std::vector<int>{3, 4} : std::vector<int>{4, 3}) {
      script.numParams = parameters;
      twins.push_back(&instance.AddHosted("Twin"));
    }
    script.numParams = 3;
    return twins;
  };
  ChunkBytes chunk;
  {
    Instance saved(false);
    const std::vector<Ctl_VST_Plugin*> twins = addTwins(saved, true);
    twins[0]->GetVstParameters()[0]->SetMidiController(7);
    twins[1]->GetVstParameters()[0]->SetMidiController(9);
    chunk = saved.HostChunk();
  }
  Instance restored(false);
  const std::vector<Ctl_VST_Plugin*> twins = addTwins(restored, false);
  restored.Restore(chunk);
  EXPECT_EQ(twins[0]->GetVstParameters()[0]->GetMidiController(), 9) << "the one of four parameters";
  EXPECT_EQ(twins[1]->GetVstParameters()[0]->GetMidiController(), 7) << "the one of three";
}

// A plug-in that reloads its edit buffer when a program is selected keeps the user's edit
// through the session, the project's state, a copy of its program and the program and bank files,
// in either form; the program it plays is never selected only to be read or written.
TEST_F(VstSessionTest, APresetBasedPluginKeepsTheEditThatPlays) {
  for (const bool chunked : {true, false}) {
    SCOPED_TRACE(chunked ? "chunks" : "parameters");
    MakePresetBased(chunked);
    {
      SCOPED_TRACE("the session");
      ChunkBytes chunk;
      {
        Instance saved(true);
        Edit(*saved.module);
        chunk = saved.HostChunk();
        ExpectEditPlays(*saved.module);
      }
      Fresh();
      Instance restored(true);
      restored.Restore(chunk);
      ExpectEditPlays(*restored.module);
    }
    {
      SCOPED_TRACE("the project");
      Instance saved(true);
      Edit(*saved.module);
      platform::archive::Archive store = platform::archive::Archive::Storing();
      saved.module->Serialize(store);
      ExpectEditPlays(*saved.module);
      Fresh();
      std::unique_ptr<Ctl_VST_Plugin> read = vst_test::NewVstModule();
      const DocumentVersionScope version(kCurrentDocumentVersion);
      platform::archive::Archive load = platform::archive::Archive::Loading(store.TakeBytes());
      read->Serialize(load);
      ExpectEditPlays(*read);
    }
    {
      SCOPED_TRACE("the program bar's COPY");
      Instance instance(true);
      Edit(*instance.module);
      instance.module->CopyPatchToRange(0, 0);
      ExpectEditPlays(*instance.module);
    }
    for (const bool program : {true, false}) {
      SCOPED_TRACE(program ? "Save Inst and Load Inst" : "Save Bank and Load Bank");
      const std::string path = ::testing::TempDir() + (program ? "preset_based.fxp" : "preset_based.fxb");
      Instance instance(true);
      Edit(*instance.module);
      fake.ClearLog();
      instance.module->SaveProgramFile(program, path);
      ExpectEditPlays(*instance.module);
      if (program) {
        EXPECT_TRUE(fake.CallsOf(effSetProgram).empty());
      }
      instance.module->GetVstParameters()[0]->SetValueNormalised(0.25f);
      fake.ClearLog();
      instance.module->LoadProgramFile(program, path);
      ExpectEditPlays(*instance.module);
      if (program) {
        EXPECT_TRUE(fake.CallsOf(effSetProgram).empty());
      }
    }
  }
  EXPECT_TRUE(platform::os::CapturedMessages().empty());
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
