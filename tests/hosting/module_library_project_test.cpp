// A project that carries the gain library as "gain.ovp": reading it writes the library into the
// module folder, which adds the type to the registry; the project's modules bind to that type,
// build and play, and ask the application for file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/application/app_fixture.h"
#include "app/doc_base.h"
#include "app/imbedded_file.h"
#include "document/plug.h"
#include "engine/ov_audio_master.h"
#include "engine/uplug.h"
#include "hosting/cplugin.h"
#include "hosting/gain_library.h"
#include "hosting/module_info_plugin.h"
#include "hosting/plugin_wrapper_list.h"
#include "hosting/ug_plugin.h"
#include "platform/archive/archive.h"
#include "platform/os/messages.h"
#include "registry/module_registry.h"

namespace {

constexpr int kModules = 2;
constexpr int kBlock = 64;

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two gain modules whose "In" is 5 V, stored with the library embedded. The type they are made
// with is not registered: the reading side can only find it through the embedded file.
std::vector<std::uint8_t> GainProject() {
  const std::string library = hosting_test::Fixture("gain");
  Module_Info_Plugin type(library, "gain", "", 0x100, 0);
  app_test::TestApp app;
  COrvantaDocBase document(&app);
  EXPECT_TRUE(document.OnNewDocument());
  for (int i = 0; i < kModules; ++i) {
    CDocOb& added = document.GetRootContainer()->AddObject(std::unique_ptr<CDocOb>(type.GetDocumentFactory()(&type)));
    static_cast<CUG&>(added).GetPlug("In")->SetValue("5");
  }
  imbedded_file file("gain.ovp", FileBytes(library));
  imbedded_file* const files[] = {&file};
  platform::archive::Archive out = platform::archive::Archive::Storing();
  document.StoreDocument(out, files);
  return out.TakeBytes();
}

std::vector<CPlugin*> LibraryModules(const CContainer& root) {
  std::vector<CPlugin*> modules;
  for (CUG* module : root.Modules()) {
    if (auto* library_module = dynamic_cast<CPlugin*>(module)) modules.push_back(library_module);
  }
  return modules;
}

TEST(ModuleLibraryProject, EmbeddedLibraryAddsItsTypeAndItsModulesPlay) {
  const std::vector<std::uint8_t> project = GainProject();
  platform::os::ClearCapturedMessages();
  ASSERT_EQ(ModuleRegistry::Instance().GetModuleInfo("ovtest.gain"), nullptr);

  app_test::TempFolder temp;
  app_test::TestApp app;
  app.library_path = temp.Path() + "Synth.so";
  app.module_folder = temp.Path() + "Synth/";
  app_test::WriteFile(app.library_path, "library");
  COrvantaDocBase document(&app);
  platform::archive::Archive in = platform::archive::Archive::Loading(project);
  ASSERT_TRUE(document.ReadDocument(in));
  EXPECT_TRUE(platform::os::CapturedMessages().empty());

  auto* type = dynamic_cast<Module_Info_Plugin*>(ModuleRegistry::Instance().GetModuleInfo("ovtest.gain"));
  ASSERT_NE(type, nullptr);
  EXPECT_TRUE(std::filesystem::exists(app.module_folder + "gain.ovp"));
  EXPECT_EQ(type->GetPath(), app.module_folder + "gain.ovp");
  CContainer& root = *document.GetRootContainer();
  const std::vector<CPlugin*> modules = LibraryModules(root);
  ASSERT_EQ(modules.size(), static_cast<std::size_t>(kModules));
  for (CPlugin* module : modules) {
    EXPECT_EQ(module->GetModuleType(), type);
    EXPECT_FALSE(module->IsDisabled());
    EXPECT_EQ(module->GetName(), "Test Gain");
    std::vector<std::string> plugs;
    for (const auto& plug : module->GetPlugs()) plugs.push_back(plug->GetName());
    // A feature plug has no declaration: it stands before the declared plugs.
    EXPECT_EQ(plugs, (std::vector<std::string>{"Reload DLL", "In", "Out", "Gain", "Label", "MIDI In 1", "MIDI In 2",
                                               "MIDI In 3", "MIDI Out"}));
  }

  app.SetEngineRoot(&root);
  ASSERT_TRUE(app.BuildEngine(kBlock));
  OvAudioMaster& master = *app.GetEngineMaster();
  master.Start(*app.GetEngineRootObject());
  master.SetRunning(true);
  for (int block = 0; block < 4; ++block) master.ProcessBlock(kBlock);
  for (CPlugin* module : modules) {
    auto* engine = dynamic_cast<ug_plugin*>(module->GetEngineObject());
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(Plugin_Wrapper_List2::Instance().Contains(engine));
    const UPlug* out = module->GetEnginePlug(module->GetPlug("Out"));
    ASSERT_NE(out, nullptr);
    for (int i = 0; i < master.GetSubBlockSize(); ++i) ASSERT_EQ(out->GetSamplePtr()[i], 1.0f) << i;

    // The file-name request gets the application's default folder of the pin's file type.
    plugin_description* record = engine->GetRecord();
    ModuleHostCallback(record, OVP_HOST_SET_TEXT, 3, reinterpret_cast<std::intptr_t>("take"), nullptr, 0.0f);
    char path[1024];
    EXPECT_EQ(ModuleHostCallback(record, OVP_HOST_FILE_NAME, 3, sizeof path, path, 0.0f), 0);
    EXPECT_EQ(std::string(path), ModuleRegistry::Instance().GetDefaultFolder("wav") + "take.wav");
  }
  app.DestroyEngine();
  app.SetEngineRoot(nullptr);
}

}  // namespace
