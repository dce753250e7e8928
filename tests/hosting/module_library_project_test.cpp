// A project that carries the gain library as "gain.ovp": reading it writes the library into the
// module folder, which adds the type to the registry; the project's modules bind to that type,
// build and play, and ask the application for file names. Without the library the modules keep
// their plugs, lines and type name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/application/app_fixture.h"
#include "app/doc_base.h"
#include "app/imbedded_file.h"
#include "document/line.h"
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
#include "support/captured_texts.h"

namespace {

constexpr int kBlock = 64;

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> Store(COrvantaDocBase& document, std::span<imbedded_file* const> files = {}) {
  platform::archive::Archive out = platform::archive::Archive::Storing();
  document.StoreDocument(out, files);
  return out.TakeBytes();
}

// Two gain modules, "A" with its "In" at 5 V feeding "B", stored with the library embedded or
// not. The type they are made with is not registered: a reading side can only find it through
// the embedded file.
std::vector<std::uint8_t> GainProject(bool embed, const std::string& variant = "gain") {
  const std::string library = hosting_test::Fixture(variant);
  Module_Info_Plugin type(library, variant, "", 0x100, 0);
  app_test::TestApp app;
  COrvantaDocBase document(&app);
  EXPECT_TRUE(document.OnNewDocument());
  CContainer& root = *document.GetRootContainer();
  CUG* modules[2];
  for (CUG*& module : modules) {
    module = &static_cast<CUG&>(root.AddObject(std::unique_ptr<CDocOb>(type.GetDocumentFactory()(&type))));
  }
  modules[0]->SetName("A");
  modules[1]->SetName("B");
  modules[0]->GetPlug("In")->SetValue("5");
  root.Connect(modules[0]->GetPlug("Out"), modules[1]->GetPlug("In"));
  imbedded_file file(variant + ".ovp", FileBytes(library));
  imbedded_file* const files[] = {&file};
  return embed ? Store(document, files) : Store(document);
}

std::vector<CPlugin*> LibraryModules(const CContainer& root) {
  std::vector<CPlugin*> modules;
  for (CUG* module : root.Modules()) {
    if (auto* library_module = dynamic_cast<CPlugin*>(module)) modules.push_back(library_module);
  }
  std::sort(modules.begin(), modules.end(), [](CPlugin* x, CPlugin* y) { return x->GetName() < y->GetName(); });
  return modules;
}

// The line from "A"'s "Out" (plug 1) to "B"'s "In" (plug 0) is there; a module of the placeholder
// type has the same plugs, but their names come from its type and are empty.
void ExpectTheLine(const CContainer& root, const std::vector<CPlugin*>& modules) {
  int lines = 0;
  for (const std::unique_ptr<CDocOb>& child : root.GetChildren()) {
    const auto* line = dynamic_cast<const CLine2*>(child.get());
    if (line == nullptr) continue;
    ++lines;
    EXPECT_EQ(line->GetFromPlug()->GetOwner(), modules[0]);
    EXPECT_EQ(line->GetFromPlug()->GetPlugIndex(), 1);
    EXPECT_EQ(line->GetToPlug()->GetOwner(), modules[1]);
    EXPECT_EQ(line->GetToPlug()->GetPlugIndex(), 0);
  }
  EXPECT_EQ(lines, 1);
}

TEST(ModuleLibraryProject, MissingLibraryKeepsItsModulesTheirLinesAndTheirTypeName) {
  ASSERT_EQ(ModuleRegistry::Instance().GetModuleInfo("ovtest.gain"), nullptr) << "the library is registered already";
  const std::vector<std::uint8_t> project = GainProject(false);
  platform::os::ClearCapturedMessages();
  app_test::TestApp app;
  COrvantaDocBase document(&app);
  platform::archive::Archive in = platform::archive::Archive::Loading(project);
  ASSERT_TRUE(document.ReadDocument(in));
  EXPECT_EQ(os_test::CapturedTexts(), (std::vector<std::string>(2, "Can't load Module. 'ovtest.gain'")));
  const std::vector<CPlugin*> modules = LibraryModules(*document.GetRootContainer());
  ASSERT_EQ(modules.size(), 2u);
  for (CPlugin* module : modules) {
    EXPECT_TRUE(module->IsDisabled());
    EXPECT_EQ(module->GetTypeName(), "ovtest.gain");
    EXPECT_EQ(module->GetModuleType()->GetUniqueName(), "Plugin");
    EXPECT_EQ(module->GetPlugs().size(), 9u) << "the stored plugs";
  }
  ExpectTheLine(*document.GetRootContainer(), modules);

  // Stored again, the module still names the library's type.
  platform::os::ClearCapturedMessages();
  COrvantaDocBase again(&app);
  platform::archive::Archive second = platform::archive::Archive::Loading(Store(document));
  ASSERT_TRUE(again.ReadDocument(second));
  for (CPlugin* module : LibraryModules(*again.GetRootContainer())) EXPECT_EQ(module->GetTypeName(), "ovtest.gain");
  EXPECT_EQ(os_test::CapturedTexts().size(), 2u);
}

// A type of more plugs than the placeholder declares: read while its library is missing, the
// module keeps every plug as stored, with its value, and nothing is called repaired; stored
// again, they are all there for when the library is back.
TEST(ModuleLibraryProject, MissingLibraryKeepsPlugsPastThePlaceholdersDeclarations) {
  Module_Info_Plugin type(hosting_test::Fixture("many_pins"), "many_pins", "", 0x100, 0);
  app_test::TestApp app;
  COrvantaDocBase document(&app);
  ASSERT_TRUE(document.OnNewDocument());
  auto& module = static_cast<CUG&>(
      document.GetRootContainer()->AddObject(std::unique_ptr<CDocOb>(type.GetDocumentFactory()(&type))));
  const std::size_t plugs = module.GetPlugs().size();
  ASSERT_GT(plugs, 20u);
  module.GetPlugs().back()->SetValue("7");
  std::vector<std::uint8_t> stored = Store(document);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    platform::os::ClearCapturedMessages();
    COrvantaDocBase read(&app);
    platform::archive::Archive in = platform::archive::Archive::Loading(stored);
    ASSERT_TRUE(read.ReadDocument(in));
    EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{"Can't load Module. 'ovtest.many'"});
    const std::vector<CPlugin*> modules = LibraryModules(*read.GetRootContainer());
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0]->GetPlugs().size(), plugs);
    EXPECT_EQ(modules[0]->GetPlugs().back()->GetValue(), "7");
    stored = Store(read);
  }
}

// An application in a folder of its own, its module folder beside its library, as a plug-in that
// carries a project finds them.
struct LibraryFolderApp {
  LibraryFolderApp() {
    app.library_path = temp.Path() + "Synth.so";
    app.module_folder = temp.Path() + "Synth/";
    app_test::WriteFile(app.library_path, "library");
  }
  app_test::TempFolder temp;
  app_test::TestApp app;
};

// A library whose id is a built-in type's name: the registry keeps the built-in type for that
// name, so the project's modules of the library are missing, not built-in modules of that type.
TEST(ModuleLibraryProject, ALibraryWhoseIdIsABuiltInTypesNameIsMissing) {
  const struct {
    const char* variant;
    const char* id;
  } cases[] = {{"taken_vca", "VCA"}, {"taken_io_mod", "IO Mod"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::vector<std::uint8_t> project = GainProject(true, c.variant);
    platform::os::ClearCapturedMessages();
    LibraryFolderApp folder;
    app_test::TestApp& app = folder.app;
    COrvantaDocBase document(&app);
    platform::archive::Archive in = platform::archive::Archive::Loading(project);
    ASSERT_TRUE(document.ReadDocument(in));
    const std::string missing = std::string("Can't load Module. '") + c.id + "'";
    EXPECT_EQ(os_test::CapturedTexts(), (std::vector<std::string>(2, missing)));
    CContainer& root = *document.GetRootContainer();
    const std::vector<CPlugin*> modules = LibraryModules(root);
    ASSERT_EQ(modules.size(), 2u);
    for (CPlugin* module : modules) {
      EXPECT_TRUE(module->IsDisabled());
      EXPECT_EQ(module->GetTypeName(), c.id);
      EXPECT_EQ(module->GetModuleType()->GetUniqueName(), "Plugin");
      EXPECT_EQ(module->GetPlugs().size(), 9u) << "the stored plugs";
    }
    ExpectTheLine(root, modules);
    EXPECT_NE(ModuleRegistry::Instance().GetModuleInfo(c.id), nullptr);
    EXPECT_EQ(dynamic_cast<Module_Info_Plugin*>(ModuleRegistry::Instance().GetModuleInfo(c.id)), nullptr)
        << "the built-in type keeps its name";

    // Stored again, the modules still name the library's id.
    platform::os::ClearCapturedMessages();
    COrvantaDocBase again(&app);
    platform::archive::Archive second = platform::archive::Archive::Loading(Store(document));
    ASSERT_TRUE(again.ReadDocument(second));
    for (CPlugin* module : LibraryModules(*again.GetRootContainer())) EXPECT_EQ(module->GetTypeName(), c.id);
  }
}

TEST(ModuleLibraryProject, EmbeddedLibraryAddsItsTypeAndItsModulesPlay) {
  const std::vector<std::uint8_t> project = GainProject(true);
  platform::os::ClearCapturedMessages();
  ASSERT_EQ(ModuleRegistry::Instance().GetModuleInfo("ovtest.gain"), nullptr);

  LibraryFolderApp folder;
  app_test::TestApp& app = folder.app;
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
  ASSERT_EQ(modules.size(), 2u);
  ExpectTheLine(root, modules);
  for (CPlugin* module : modules) {
    EXPECT_EQ(module->GetModuleType(), type);
    EXPECT_FALSE(module->IsDisabled());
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
  // 5 V into "A" and "A" into "B": each doubles its input exactly.
  const float expected[] = {1.0f, 2.0f};
  for (std::size_t m = 0; m < modules.size(); ++m) {
    CPlugin* module = modules[m];
    auto* engine = dynamic_cast<ug_plugin*>(module->GetEngineObject());
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(Plugin_Wrapper_List2::Instance().Contains(engine));
    const UPlug* out = module->GetEnginePlug(module->GetPlug("Out"));
    ASSERT_NE(out, nullptr);
    for (int i = 0; i < master.GetSubBlockSize(); ++i) ASSERT_EQ(out->GetSamplePtr()[i], expected[m]) << module->GetName() << i;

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
