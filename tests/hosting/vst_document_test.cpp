// "VST Plugin" modules in an application's document: the sample rate their plug-in is told with
// no engine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/application/app_fixture.h"
#include "app/doc_base.h"
#include "document/line.h"
#include "document/plug.h"
#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_module_folder.h"
#include "hosting/vst_rig.h"
#include "platform/os/messages.h"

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

TEST_F(VstDocumentTest, ThePluginIsToldTheProcessWideSampleRateTruncatedWithNoEngine) {
  const struct {
    float rate;
    std::intptr_t told;
  } cases[] = {{48000.0f, 48000}, {44100.9f, 44100}, {96000.0f, 96000}, {22050.5f, 22050}};
  Ctl_VST_Plugin& module = AddVstModule(Root(), "rate.dll", std::time(nullptr));
  ASSERT_FALSE(app.IsEngineRunning());
  for (const auto& c : cases) {
    app.SetSampleRate(c.rate);
    EXPECT_EQ(ov::vst::HostedEffect::hostCallback(module.GetWrapper().effect(), audioMasterGetSampleRate, 0, 0,
                                                  nullptr, 0.0f),
              c.told)
        << c.rate;
  }
}

}  // namespace
