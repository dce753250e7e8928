// Binding by name and legacy number, the classes reaching their rows, registration clashes and
// document creation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fake_modules.h"
#include "platform/os/messages.h"
#include "registry/library_folders.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"
#include "support/captured_texts.h"

namespace {

// Checks how a registry, which starts with 135 types, turns names, legacy ids and file extensions
// into records, objects and folders. A type that names an engine or document class is not answered
// until that class is bound, so most tests bind fakes first and look up afterwards. Each test gets
// its own registry, but the captured messages and the fakes' document_calls are shared by all
// tests, which is why SetUp empties both. Further types arrive through RegisterModule or, for
// module libraries, through AddModuleFile and a factory that the test installs.
class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::os::ClearCapturedMessages();
    document_calls.clear();
  }

  // The name of the type that a lookup answers with; "(none)" for null.
  std::string Lookup(std::string_view name) const {
    const Module_Info* record = registry_.GetModuleInfo(name);
    return record != nullptr ? record->GetUniqueName() : "(none)";
  }

  ModuleRegistry registry_;
};

TEST_F(RegistryTest, BiIdsAnswerByLegacyNumber) {
  // The types expected below are answered only once their classes are bound; without these calls
  // their rows would read "(none)" and say nothing about how the id was parsed.
  registry_.BindEngineClass("ug_container", &MakeEngineObject<FakeEngine>);
  registry_.BindDocumentClass("CContainer", &FakeDocument);
  registry_.BindEngineClass("ug_oscillator2", &MakeEngineObject<FakeEngine>);
  registry_.BindDocumentClass("ui_float_to_bool", &FakeDocument);
  // An empty expected type and "(none)" are different answers: the first is the registered type of
  // the empty name, the second a null record. An id with a number nobody holds gets the first, an
  // unknown plain name the second.
  const struct {
    std::string_view id;
    std::string_view type;
  } cases[] = {
      {"BI3", "Container"},
      {"BI 3", "Container"},    // white space before the number
      {"BI+3", "Container"},
      {"BI3x", "Container"},    // the number ends at the first other character
      {"BI0", "Oscillator"},    // legacy number 0
      {"BI", "Oscillator"},     // no digits read as 0
      {"BIx", "Oscillator"},
      {"BI-1", "Float To Bool"},  // the first type without a number, in byte order
      {"BI999", ""},            // no type has it: the type of the empty name
      {"BI66", ""},
      {"BI99999999999", ""},
      {"bi3", "(none)"},        // only capitals make an id
      {"Bi3", "(none)"},
      {"Container", "Container"},
      {"container", "(none)"},  // names are case-sensitive
      {"", ""},
  };
  for (const auto& [id, type] : cases) EXPECT_EQ(Lookup(id), type) << id;
}

TEST_F(RegistryTest, TheEmptyNameIsAPlainTypeWithoutPlugs) {
  // Nothing is bound here, yet the record is answered: the empty name waits for no class.
  const Module_Info* record = registry_.GetModuleInfo("");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetFlags(), 0);
  EXPECT_EQ(record->GetLegacyTypeId(), 10);
  EXPECT_TRUE(record->GetPlugDeclarations().empty());
  EXPECT_EQ(record->GetDocumentFactory(), nullptr);  // the plain module
}

TEST_F(RegistryTest, ATypeWhoseClassesAreNotBuiltAnswersLikeAnUnknownOne) {
  // With the plain module's class bound, the engine class is the only thing VCA still lacks, so
  // the null answers below can have no other cause.
  registry_.BindDocumentClass("CUG", &FakePlainModule);
  EXPECT_EQ(Lookup("VCA"), "(none)");
  EXPECT_EQ(Lookup("BI13"), "(none)");
  EXPECT_EQ(registry_.CreateDocumentObject("VCA"), nullptr);
  // The null above comes before any factory runs; a factory that was called and returned null
  // would have left an entry here.
  EXPECT_TRUE(document_calls.empty());
  // Still registered: it holds its name and number.
  EXPECT_EQ(registry_.FindIdByLegacyNumber(13), "VCA");
  EXPECT_EQ(registry_.GetTypeCount(), 135u);

  // A type with a document class of its own needs both classes.
  registry_.BindEngineClass("ug_envelope_ms", &MakeEngineObject<FakeEngine>);
  // The engine class alone is not enough for this type, whereas VCA, which uses the plain module,
  // is answered after its engine binding alone.
  EXPECT_EQ(Lookup("Multistage Env"), "(none)");
  registry_.BindDocumentClass("Ctl_Env_Edit", &FakeDocument);
  EXPECT_EQ(Lookup("Multistage Env"), "Multistage Env");
}

TEST_F(RegistryTest, AnEngineClassBindsEveryRowThatNamesItAndDeclaresItsPlugs) {
  // The result is the number of rows that were bound by this call, here the three names in the
  // loop below.
  EXPECT_EQ(registry_.BindEngineClass("ug_filter_biquad", &MakeEngineObject<FakeEngine>), 3);
  EXPECT_EQ(FakeEngine::alive, 0);  // the prototypes are gone
  for (const std::string_view name : {"Moog Filter", "Filter2 obsolete", "Filter obs"}) {
    const Module_Info* record = registry_.GetModuleInfo(name);
    ASSERT_NE(record, nullptr) << name;
    // Nobody declares plugs by hand: binding builds a prototype for each row, and the two plugs
    // that FakeEngine declares end up in that row's record.
    const std::vector<InterfaceObject>& plugs = record->GetPlugDeclarations();
    ASSERT_EQ(plugs.size(), 2u) << name;
    EXPECT_EQ(plugs[0].GetName(), "Signal In");
    EXPECT_EQ(plugs[0].GetFlags(), 0x01);  // an audio input's default flag
    EXPECT_EQ(plugs[1].GetName(), "Level");
    EXPECT_EQ(plugs[1].GetDefault(), "5");
  }
  // A second binding of the class changes nothing.
  EXPECT_EQ(registry_.BindEngineClass("ug_filter_biquad", &MakeEngineObject<FakeEngine>), 0);
  EXPECT_EQ(registry_.GetModuleInfo("Moog Filter")->GetPlugDeclarations().size(), 2u);
  EXPECT_EQ(registry_.BindEngineClass("ug_no_such_class", &MakeEngineObject<FakeEngine>), 0);
  // The empty class name must match no row. If it did, types without an engine side, such as Line,
  // would be bound to the fake and show two plugs below.
  EXPECT_EQ(registry_.BindEngineClass("", &MakeEngineObject<FakeEngine>), 0);
  EXPECT_EQ(registry_.GetModuleInfo("Line")->GetPlugDeclarations().size(), 0u);
}

TEST_F(RegistryTest, ABuiltTypeMakesItsEngineObjects) {
  registry_.BindEngineClass("ug_vca", &MakeEngineObject<FakeEngine>);
  Module_Info* record = registry_.GetModuleInfo("VCA");
  ASSERT_NE(record, nullptr);
  // The caller owns the new object. The cast below gives null both for a missing object and for
  // one of another class, so a single check covers both.
  const std::unique_ptr<ug_base> engine = record->CreateEngineObject();
  EXPECT_NE(dynamic_cast<FakeEngine*>(engine.get()), nullptr);
  // A type without an engine side makes none.
  EXPECT_EQ(registry_.GetModuleInfo("Line")->CreateEngineObject(), nullptr);
}

TEST_F(RegistryTest, ASecondRegistrationOfANameKeepsTheFirst) {
  // The record of the empty name stands first in the list; the pointer is kept to show at the end
  // that the silent clash did not replace it.
  const Module_Info* first = registry_.Records().front();
  ASSERT_EQ(first->GetUniqueName(), "");
  registry_.BindEngineClass("ug_vca", &MakeEngineObject<FakeEngine>);
  const Module_Info* vca = registry_.GetModuleInfo("VCA");

  // The newcomer differs in flags (0x80 against 0x100) and legacy number (77 against 13), so any
  // value taken over from it would show below. The call returns true even though the record is
  // dropped.
  EXPECT_TRUE(registry_.RegisterModule(std::make_unique<Module_Info>(
      "VCA", "", 0, 0, nullptr, &MakeEngineObject<FakeEngine>, 0x80, 77)));
  EXPECT_EQ(os_test::CapturedTexts(),
            std::vector<std::string>{"RegisterModule Error. Module found twice. VCA"});
  // The same address, not just an equal record: pointers handed out before a clash must stay valid
  // after it.
  EXPECT_EQ(registry_.GetModuleInfo("VCA"), vca);
  EXPECT_EQ(vca->GetFlags(), 0x100);
  EXPECT_EQ(vca->GetLegacyTypeId(), 13);
  EXPECT_EQ(FakeEngine::alive, 0);

  // A clash of the empty name is silent.
  platform::os::ClearCapturedMessages();
  // Silence matters for module libraries that report no id, since they arrive under the empty name
  // too.
  EXPECT_TRUE(registry_.RegisterModule(
      std::make_unique<Module_Info>("", "", 0, 0, nullptr, nullptr, 0x100, 5)));
  EXPECT_TRUE(os_test::CapturedTexts().empty());
  EXPECT_EQ(registry_.Records().front(), first);
  EXPECT_EQ(registry_.GetTypeCount(), 135u);
}

TEST_F(RegistryTest, ANewTypeRegistersWithTheDeclarationsOfItsEngineClass) {
  // The record brings its own engine factory, so registration itself collects the two plugs, and
  // no BindEngineClass call is needed.
  registry_.RegisterModule(std::make_unique<Module_Info>(
      "Test Type", "Tests", 0, 0, nullptr, &MakeEngineObject<FakeEngine>, 0x100, -1));
  registry_.RegisterModule(
      std::make_unique<Module_Info>("Panel Only", "", 0, 0, nullptr, nullptr, 0x80, -1));
  // 135 types at the start plus these two. Both pass -1 as legacy number and no message appears,
  // so -1 does not count as a clash.
  EXPECT_EQ(registry_.GetTypeCount(), 137u);
  EXPECT_TRUE(os_test::CapturedTexts().empty());
  const Module_Info* type = registry_.GetModuleInfo("Test Type");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->GetPlugDeclarations().size(), 2u);
  EXPECT_EQ(type->GetDisplayName(), "Test Type");
  EXPECT_EQ(type->GetGroupName(), "Tests");
  EXPECT_EQ(FakeEngine::alive, 0);
  const Module_Info* panel_only = registry_.GetModuleInfo("Panel Only");
  ASSERT_NE(panel_only, nullptr);
  EXPECT_TRUE(panel_only->GetPlugDeclarations().empty());
}

TEST_F(RegistryTest, DocumentObjectsComeFromTheTypesFactoryOrThePlainModule) {
  // Three routes to a document object are prepared: VCA falls back to the plain module, Multistage
  // Env has its class bound by name, and Own Factory carries its factory in the record.
  registry_.BindEngineClass("ug_vca", &MakeEngineObject<FakeEngine>);
  registry_.BindEngineClass("ug_envelope_ms", &MakeEngineObject<FakeEngine>);
  registry_.BindDocumentClass("Ctl_Env_Edit", &FakeDocument);
  registry_.RegisterModule(
      std::make_unique<Module_Info>("Own Factory", "", 0, 0, &FakeDocument, nullptr, 0x100, -1));
  registry_.RegisterModule(
      std::make_unique<Module_Info>("Plain", "", 0, 0, nullptr, nullptr, 0x100, -1));

  // Before the plain module's class is bound, types that use it make nothing.
  EXPECT_EQ(registry_.CreateDocumentObject("VCA"), nullptr);
  EXPECT_TRUE(document_calls.empty());

  // 84 rows share this class, and one call binds them all.
  EXPECT_EQ(registry_.BindDocumentClass("CUG", &FakePlainModule), 84);
  for (const std::string_view name : {"VCA", "Multistage Env", "Own Factory", "Plain", "BI13",
                                      "Unknown", "bi13"}) {
    registry_.CreateDocumentObject(name);
  }
  // Seven names give five calls. "Unknown" and "bi13" find no record and reach no factory, while
  // "BI13" resolves to VCA and passes VCA's record. The flag is true for a call of the plain
  // module's factory and false for FakeDocument, and the order of the calls counts.
  const std::vector<DocumentCall> expected{
      {true, registry_.GetModuleInfo("VCA")},
      {false, registry_.GetModuleInfo("Multistage Env")},
      {false, registry_.GetModuleInfo("Own Factory")},
      {true, registry_.GetModuleInfo("Plain")},
      {true, registry_.GetModuleInfo("VCA")},
  };
  EXPECT_EQ(document_calls, expected);
}

TEST_F(RegistryTest, FileTypesAndTheirFolders) {
  EXPECT_EQ(registry_.GetFileType("wav").extension, "");  // empty until initialised
  registry_.InitFileTypes();
  // The tables below hold string_views into these two strings, so they must be named locals that
  // outlive the tables; a view of a temporary would dangle.
  const std::string program = ProgramFolder();
  const std::string modules = ModuleFolder();
  // If both folders were the same, the folder columns could not tell a right answer from a wrong
  // one.
  ASSERT_NE(program, modules);

  const struct {
    std::string_view asked;
    std::string_view extension;
    std::string_view description;
    std::string_view folder;
  } cases[] = {
      {"wav", "wav", "Wave Files", program},
      {"WAV", "wav", "Wave Files", program},
      {"ov1", "ov1", "Orvanta Files", program},
      {"mid", "mid", "MIDI Files", program},
      {"sf2", "sf2", "SoundFont Files", program},
      {"dll", "dll", "Plugin", modules},
      {"Dll", "dll", "Plugin", modules},
      {"fxb", "fxb", "VST Bank", program},
      {"fxp", "fxp", "VST Inst", program},
      {"bmp", "bmp", "Image Files", program},
      {"txt", "*", "default", program},
      {"*", "*", "default", program},  // the last entry is never answered
      {"", "*", "default", program},
  };
  for (const auto& [asked, extension, description, folder] : cases) {
    // The asked extension matches in any case, and the entry comes back with its own lower-case
    // spelling: "WAV" gives "wav". Anything unlisted, the empty string included, gets the default
    // entry.
    const FileType& type = registry_.GetFileType(asked);
    EXPECT_EQ(type.extension, extension) << asked;
    EXPECT_EQ(type.description, description) << asked;
    EXPECT_EQ(type.default_folder, folder) << asked;
  }

  // Folders are asked by extension directly: dll and ovp, in either case, lead to the module
  // folder, and the others tried here to the program folder.
  const struct {
    std::string_view extension;
    std::string_view folder;
  } folders[] = {{"DLL", modules}, {"ovp", modules}, {"OVP", modules}, {"wav", program},
                 {"ov1", program}, {"", program}};
  for (const auto& [extension, folder] : folders) {
    EXPECT_EQ(registry_.GetDefaultFolder(extension), folder) << extension;
  }
}

// A module-library record whose library reports its id as the file name in capitals, or no id
// at all when the file name says "broken".
class FakeLibraryRecord : public Module_Info {
 public:
  FakeLibraryRecord(const std::string& full_path, const std::string& name,
                    const std::string& group, std::int32_t flags, std::int32_t legacy)
      : Module_Info(name, group, 0, 0, nullptr, nullptr, flags, legacy), full_path_(full_path) {}
  std::string GetUniqueName() const override {
    // The base class is named explicitly because an unqualified call would come back to this
    // override and recurse without end. The test for "broken" is case-sensitive and uses the name
    // before it is capitalised.
    if (Module_Info::GetUniqueName() == "broken") return "";
    std::string id = Module_Info::GetUniqueName();
    // Only a to z change, by their distance from 'a': 'r' is 17 letters on and becomes 'R'. Digits
    // and other bytes stay as they are.
    for (char& c : id) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return id;
  }
  const std::string& GetFullPath() const { return full_path_; }

 private:
  std::string full_path_;
};

std::unique_ptr<Module_Info> MakeFakeLibraryRecord(const std::string& full_path,
                                                   const std::string& name,
                                                   const std::string& group, std::int32_t flags,
                                                   std::int32_t legacy) {
  return std::make_unique<FakeLibraryRecord>(full_path, name, group, flags, legacy);
}

TEST_F(RegistryTest, ModuleFilesJoinTheListAndModuleLibrariesAddTheirTypes) {
  registry_.AddModuleFile("", "lib.ovp", "/m/lib.ovp");  // nothing can load it yet
  EXPECT_EQ(registry_.GetTypeCount(), 135u);

  registry_.SetModuleLibraryFactory(&MakeFakeLibraryRecord);
  // The extension decides, in any case: dll and ov1 files join the file list, ovp files go to the
  // factory, and txt files or names without an extension are ignored.
  registry_.AddModuleFile("", "Host.dll", "/m/Host.dll");
  registry_.AddModuleFile("", "song.OV1", "/m/song.OV1");
  registry_.AddModuleFile("", "notes.txt", "/m/notes.txt");
  registry_.AddModuleFile("", "noext", "/m/noext");
  registry_.AddModuleFile("", "Reverb.OVP", "/m/Reverb.OVP");
  registry_.AddModuleFile("lib", "reverb.ovp", "/m/reverb.ovp");  // the same id: dropped
  registry_.AddModuleFile("", "broken.ovp", "/m/broken.ovp");     // no id: the empty name
  registry_.AddModuleFile("sub", "Delay.ovp", "/m/Delay.ovp");
  // Each instance of a plug-in registers its project's libraries again.
  registry_.AddModuleFile("", "Host.dll", "/m/Host.dll");
  registry_.AddModuleFile("", "song.OV1", "/m/song.OV1");

  // The path is folder, backslash, name, so an empty folder leaves a leading backslash. Adding the
  // same file again does not list it twice.
  EXPECT_EQ(registry_.GetModuleFiles(), (std::vector<std::string>{"\\Host.dll", "\\song.OV1"}));
  EXPECT_TRUE(os_test::CapturedTexts().empty());
  // Of four ovp files two stay: Reverb and Delay. The second reverb and the broken one are dropped
  // without a message, unlike a named clash in RegisterModule.
  EXPECT_EQ(registry_.GetTypeCount(), 137u);
  EXPECT_EQ(registry_.GetModuleInfo("")->GetLegacyTypeId(), 10);

  // The key is the id that the library reports, REVERB, while the display name keeps the spelling
  // of the file.
  const auto* reverb = dynamic_cast<const FakeLibraryRecord*>(registry_.GetModuleInfo("REVERB"));
  ASSERT_NE(reverb, nullptr);
  EXPECT_EQ(reverb->GetFullPath(), "/m/Reverb.OVP");
  EXPECT_EQ(reverb->GetDisplayName(), "Reverb");
  EXPECT_EQ(reverb->GetGroupName(), "");
  EXPECT_EQ(reverb->GetFlags(), 0x100);
  EXPECT_EQ(reverb->GetLegacyTypeId(), 135);  // the number of types at that moment

  const Module_Info* delay = registry_.GetModuleInfo("DELAY");
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(delay->GetGroupName(), "sub");
  // One more than Reverb's: the two records dropped in between used up no number.
  EXPECT_EQ(delay->GetLegacyTypeId(), 136);
}

TEST_F(RegistryTest, ModuleFilesKeepTheFolderTheyWereGiven) {
  registry_.AddModuleFile("C:\\Plugins", "a.dll", "");
  EXPECT_EQ(registry_.GetModuleFiles(), std::vector<std::string>{"C:\\Plugins\\a.dll"});
}

}  // namespace
