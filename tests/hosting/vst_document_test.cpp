// "VST Plugin" modules in an application's document: the sample rate their plug-in is told with
// no engine (its own instance's), and the document's file-update pass, which reaches them in
// containers at any depth and reloads those whose library changed.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/application/app_fixture.h"
#include "app/doc_base.h"
#include "document/line.h"
#include "document/plug.h"
#include "hosting/parameter_vst.h"
#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_module_folder.h"
#include "hosting/vst_rig.h"
#include "platform/os/messages.h"
#include "support/captured_texts.h"

namespace {

using vst_test::CountPlugs;

class VstDocumentTest : public ::testing::Test {
 protected:
  VstDocumentTest() {
    platform::os::ClearCapturedMessages();
    EXPECT_TRUE(document.OnNewDocument());
  }
  ~VstDocumentTest() override { app.SetSampleRate(44100.0f); }

  // A module on a link of its own to the fake in the module folder, the link's time set to when.
  Ctl_VST_Plugin& AddVstModule(CContainer& into, const std::string& dll, std::time_t when) {
    SetTime(vst_test::PlaceInModuleFolder(fake.Path(), dll), when);
    auto& module = dynamic_cast<Ctl_VST_Plugin&>(app_test::AddModule(into, "VST Plugin", dll));
    module.SetPluginFile("\\" + dll);
    module.OnLoaded();
    return module;
  }
  static std::string Link(const std::string& dll) { return vst_test::ModuleFolderPath() + dll; }
  static void SetTime(const std::string& link, std::time_t when) {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, link.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  CContainer& Root() { return *document.GetRootContainer(); }

  vst_test::FakePlugin fake;
  app_test::TestApp app;
  COrvantaDocBase document{&app};
};

TEST_F(VstDocumentTest, ThePluginIsToldItsInstancesSampleRateTruncatedWithNoEngine) {
  const struct {
    float rate;
    std::intptr_t told;
  } cases[] = {{48000.0f, 48000}, {44100.9f, 44100}, {96000.0f, 96000}, {22050.5f, 22050}};
  Ctl_VST_Plugin& module = AddVstModule(Root(), "rate.dll", std::time(nullptr));
  ASSERT_FALSE(app.IsEngineRunning());
  app_test::TestApp other;  // another instance, given its rate later
  for (const auto& c : cases) {
    app.SetSampleRate(c.rate);
    other.SetSampleRate(32000.0f);
    EXPECT_EQ(ov::vst::HostedEffect::hostCallback(module.GetWrapper().effect(), audioMasterGetSampleRate, 0, 0,
                                                  nullptr, 0.0f),
              c.told)
        << c.rate;
  }
}

// Under the address sanitizer a visit of a line that a reload took away fails here.
TEST_F(VstDocumentTest, TheFileUpdatePassReloadsAChangedLibraryInAContainerAtAnyDepth) {
  const std::time_t loaded = std::time(nullptr) - 3600;
  CContainer& main = static_cast<CContainer&>(app_test::AddModule(Root(), "Container", "Main"));
  CContainer& sub = static_cast<CContainer&>(app_test::AddModule(main, "Container", "Sub"));
  CContainer& deepest = static_cast<CContainer&>(app_test::AddModule(sub, "Container", "Deepest"));
  const char* const dlls[] = {"in_root.dll", "in_main.dll", "in_sub.dll", "in_deepest.dll"};
  Ctl_VST_Plugin* modules[] = {
      &AddVstModule(Root(), dlls[0], loaded),
      &AddVstModule(main, dlls[1], loaded),
      &AddVstModule(sub, dlls[2], loaded),
      &AddVstModule(deepest, dlls[3], loaded),
  };
  // The one in Sub feeds a sibling from its second output.
  Ctl_VST_Plugin& listener = AddVstModule(sub, "listener.dll", loaded);
  ASSERT_NE(modules[2]->FindPlug(DR_OUT, PT_AUDIO, 1)->ConnectTo(listener.FindPlug(DR_IN, PT_AUDIO, 0)), nullptr);
  ASSERT_EQ(document.GetInnerContainer(), &main);

  const struct {
    const char* name;
    int changed;  // the module whose library changes
    int outputs;  // of the plug-in from then on
  } cases[] = {
      {"in the root", 0, 2},
      {"in the main container", 1, 2},
      {"two containers down, with one output fewer: its line goes", 2, 1},
      {"three containers down", 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.Script().numOutputs = c.outputs;
    std::vector<int> minutes;
    for (Ctl_VST_Plugin* module : modules) minutes.push_back(module->GetFileChangeMinute());
    SetTime(Link(dlls[c.changed]), loaded + 60);
    fake.ClearLog();
    document.OnFileUpdate();
    const std::vector<int> opcodes = fake.Opcodes();
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), effClose), 1);
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), effOpen), 1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(modules[i]->GetWrapper().IsLoaded()) << i;
      if (i == c.changed) {
        EXPECT_GE(modules[i]->GetFileChangeMinute(), 0) << i;
      } else {
        EXPECT_EQ(modules[i]->GetFileChangeMinute(), minutes[static_cast<std::size_t>(i)]) << i << " not reloaded";
      }
    }
    EXPECT_EQ(CountPlugs(*modules[c.changed], "Signal Out"), c.outputs);
  }
  EXPECT_TRUE(std::none_of(sub.GetChildren().begin(), sub.GetChildren().end(),
                           [](const std::unique_ptr<CDocOb>& child) { return dynamic_cast<CLine2*>(child.get()) != nullptr; }));
  fake.ClearLog();
  document.OnFileUpdate();
  EXPECT_TRUE(fake.Opcodes().empty()) << "nothing changed since";
}

// A library replaced on disk by another build (made aside, then renamed over it, as installers
// do), its write time set to when.
void ReplaceLibrary(const std::string& link, const std::string& by, std::time_t when) {
  const std::string aside = link + ".new";
  std::filesystem::copy_file(by, aside, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(aside, link);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, link.c_str(), times, 0), 0);
}

// Two modules on one library that a new build replaced: both let it go before either loads it
// again, so both get the new image (while one held it the loader handed the other the old one),
// and the program boxes show the change. Held outside the document, the old image stays: the
// user is told, the boxes show no change, and a later pass tries again.
TEST_F(VstDocumentTest, TheFileUpdatePassLoadsAReplacedLibraryIntoEveryModuleOfIt) {
  const std::time_t loaded = std::time(nullptr) - 3600;
  for (const bool heldElsewhere : {false, true}) {
    SCOPED_TRACE(heldElsewhere ? "held elsewhere" : "held by the document alone");
    const std::string dll = heldElsewhere ? "swapped_held.dll" : "swapped.dll";
    const std::string link = vst_test::PlaceInModuleFolder(vst_test::FakePath("editor_fake"), dll);
    ReplaceLibrary(link, vst_test::FakePath("editor_fake"), loaded);
    const auto add = [&](const char* name) -> Ctl_VST_Plugin& {
      auto& module = dynamic_cast<Ctl_VST_Plugin&>(app_test::AddModule(Root(), "VST Plugin", name));
      module.SetPluginFile("\\" + dll);
      module.OnLoaded();
      return module;
    };
    Ctl_VST_Plugin* modules[] = {&add("first"), &add("second")};
    for (Ctl_VST_Plugin* module : modules) ASSERT_EQ(module->GetWrapper().GetEffectName(), "Fake Editor");
    void* const holder = heldElsewhere ? dlopen(link.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;

    ReplaceLibrary(link, vst_test::FakePath("midi_fake"), loaded + 60);
    platform::os::ClearCapturedMessages();
    document.OnFileUpdate();
    const std::vector<std::string> told =
        heldElsewhere ? std::vector<std::string>{"VST Plugin library in use elsewhere, its changed file is not loaded: " +
                                                 modules[0]->GetFullPath()}
                      : std::vector<std::string>{};
    EXPECT_EQ(os_test::CapturedTexts(), told);
    for (Ctl_VST_Plugin* module : modules) {
      EXPECT_EQ(module->GetWrapper().GetEffectName(), heldElsewhere ? "Fake Editor" : "MIDI Echo");
      EXPECT_EQ(module->GetFileChangeMinute() >= 0, !heldElsewhere);
      EXPECT_EQ(CountPlugs(*module, "Signal in"), heldElsewhere ? 2 : 1);
    }
    if (holder != nullptr) {
      dlclose(holder);
      document.OnFileUpdate();
      for (Ctl_VST_Plugin* module : modules) {
        EXPECT_EQ(module->GetWrapper().GetEffectName(), "MIDI Echo") << "tried again once the holder let go";
        EXPECT_GE(module->GetFileChangeMinute(), 0);
      }
    }
    platform::os::ClearCapturedMessages();
    document.OnFileUpdate();
    EXPECT_TRUE(os_test::CapturedTexts().empty()) << "nothing changed since";
  }
}

// A plug-in that changes its channel counts from inside its resume on the window thread, asking
// to be idled there too: the module takes the new counts at its next idle, not inside the
// plug-in's own call.
TEST_F(VstDocumentTest, NewChannelCountsAreTakenAtTheNextIdleNotInsideThePluginsCall) {
  app.SetWindowThread(std::this_thread::get_id());
  fake.Script().ioChangeAtResume = true;
  fake.Script().changedInputs = 1;
  fake.Script().changedOutputs = 3;
  Ctl_VST_Plugin& module = AddVstModule(Root(), "resumed.dll", std::time(nullptr));
  ASSERT_EQ(CountPlugs(module, "Signal Out"), 2);
  module.GetWrapper().Resume();
  EXPECT_EQ(fake.Log().ioChangedAnswer, 1);
  EXPECT_EQ(CountPlugs(module, "Signal Out"), 2);
  app.OnIdle();
  EXPECT_EQ(CountPlugs(module, "Signal Out"), 3);
  module.GetWrapper().Suspend();
}

// audioMasterIOChanged may tell of a new parameter count too: at the next idle the module's
// parameters are the ones the plug-in now declares (none past them is read), and those that
// remain keep their controllers.
TEST_F(VstDocumentTest, ANewParameterCountIsTakenAtTheNextIdle) {
  app.SetWindowThread(std::this_thread::get_id());
  fake.Script().ioChangeAtResume = true;
  fake.Script().changedInputs = 1;
  fake.Script().changedOutputs = 2;
  for (const int count : {1, 5}) {
    SCOPED_TRACE(count);
    fake.Script().changedParams = count;
    Ctl_VST_Plugin& module = AddVstModule(Root(), "parameters" + std::to_string(count) + ".dll", std::time(nullptr));
    const auto hosted = [&module] { return module.GetVstParameters().size() - 2; };  // less the program's two
    ASSERT_EQ(hosted(), 3u);
    module.GetVstParameters()[0]->SetMidiController(7);
    module.GetWrapper().Resume();
    app.OnIdle();
    EXPECT_EQ(hosted(), static_cast<std::size_t>(count));
    EXPECT_EQ(module.GetVstParameters()[0]->GetMidiController(), 7);
    EXPECT_NE(dynamic_cast<const parameter_vst_xtra*>(module.GetVstParameters()[hosted()].get()), nullptr);
    module.GetWrapper().Suspend();
  }
}

}  // namespace
