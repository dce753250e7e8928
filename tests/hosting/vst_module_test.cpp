/*
 * Tests a module that hosts a plug-in by loading a scripted fake one and checking both the module
 * and the calls that reached the fake. A test sets in Script() what the plug-in will answer, loads
 * a module through a library link in the module folder, acts on it, then reads the call log and
 * the captured messages. Script() outlives the modules, so values one of them sends are still
 * there for the next. Settings that shape loading go in before the load, and ClearLog comes just
 * before the step whose calls are counted. The last test calls the parameter file parser directly.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "document/document_fakes.h"
#include "document/document_version.h"
#include "document/list_text.h"
#include "document/program_file.h"
#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_module_folder.h"
#include "hosting/vst_parameter_file.h"
#include "hosting/vst_rig.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"
#include "platform/os/files.h"
#include "platform/os/messages.h"
#include "support/captured_texts.h"
#include "support/recording_visual_factory.h"
#include "support/file_size_limit.h"

namespace {

using archive_test::Bytes;
using platform::archive::Archive;
using platform::archive::ArchiveException;
using vst_test::FakePlugin;
using vst_test::CountPlugs;

// Collects names through the module's iterator, not through GetVstParameters(), whose vector has
// null slots. The cast leaves out parameters that are not the plug-in kind.
std::vector<std::string> ParameterNames(Ctl_VST_Plugin& module) {
  std::vector<std::string> names;
  auto it = module.NewParameterIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    if (dynamic_cast<parameter_vst*>(it->CurrentItem()) != nullptr) names.push_back(it->CurrentItem()->GetName());
  }
  return names;
}

// The module stored as the clipboard and undo store it.
std::vector<std::uint8_t> Store(Ctl_VST_Plugin& module) {
  Archive store = Archive::Storing();
  // Reference is handed a pointer variable, not the object, so the module's address goes into a
  // local first. The module stays owned by the caller.
  Ctl_VST_Plugin* stored = &module;
  store.Reference(stored);
  return store.TakeBytes();
}

// Read back as a project would be.
std::unique_ptr<Ctl_VST_Plugin> Read(std::vector<std::uint8_t> bytes) {
  Archive load = Archive::Loading(std::move(bytes));
  std::unique_ptr<CUG> read = load.ReadOwned<CUG>();
  // A reader that stops short would leave bytes here, and in a project those would be taken for
  // the start of the next object.
  EXPECT_EQ(load.Remaining(), 0u);
  auto* vst = dynamic_cast<Ctl_VST_Plugin*>(read.get());
  if (vst == nullptr) return nullptr;
  // Ownership moves from the base pointer to the derived one, and only after the cast has
  // succeeded. On a failed cast the base pointer still owns the object and destroys it, and the
  // caller gets null.
  read.release();
  std::unique_ptr<Ctl_VST_Plugin> result(vst);
  // Second half of loading, run once the whole object has been read, as Loaded() does after
  // setting the file.
  result->OnLoaded();
  return result;
}

// Gives a test its own fake plug-in and a link to it in the module folder. The fake is built
// before SetUp runs, so its path is ready to be linked there.
class VstModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests compare the whole list of captured texts with an exact list, so a message left from an
    // earlier test would fail them.
    platform::os::ClearCapturedMessages();
    fake_dll = vst_test::PlaceInModuleFolder(fake.Path(), "fake.dll");
  }
  // A test that changes or removes its library loads a link of its own name: the other tests'
  // processes use "fake.dll" meanwhile.
  std::unique_ptr<Ctl_VST_Plugin> Loaded(const std::string& dll = "fake.dll") {
    // fake_dll is pointed at the new link too, so a test that touches or deletes fake_dll
    // afterwards hits its own link and not the shared one.
    if (dll != "fake.dll") fake_dll = vst_test::PlaceInModuleFolder(fake.Path(), dll);
    std::unique_ptr<Ctl_VST_Plugin> module = vst_test::NewVstModule();
    // The name is set with a leading backslash, while GetFileName() gives it back without one.
    module->SetPluginFile("\\" + dll);
    module->OnLoaded();
    return module;
  }

  // Script() holds the plug-in's answers and its current state, such as parameters[]; Log() and
  // CallsOf() tell what it was asked.
  FakePlugin fake;
  // Path of the link the latest module was loaded through, not of the library it leads to.
  std::string fake_dll;
};

// Slots keep the plug-in's own numbering, so a parameter that is left out becomes a null entry and
// the later ones do not move up. Code that walks the vector has to check for null.
TEST_F(VstModuleTest, LoadingShapesThePlugsAndMakesTheParameters) {
  fake.Script().numParams = 40;
  std::strcpy(fake.Script().parameterNames[5], "invalid index");
  // The place of an empty name decides its fate: at index 32 the parameter is still made, with an
  // empty name, while from index 33 on the slot stays null.
  fake.Script().parameterNames[32][0] = '\xFF';  // empty
  fake.Script().parameterNames[33][0] = '\xFF';
  for (int i = 34; i < 40; ++i) fake.Script().parameterNames[i][0] = '\xFF';
  std::unique_ptr<Ctl_VST_Plugin> module = Loaded();
  EXPECT_FALSE(module->IsDisabled());
  EXPECT_EQ(module->GetFullPath(), ModuleFolder() + "fake.dll");
  EXPECT_EQ(module->GetFileName(), "fake.dll");
  EXPECT_EQ(CountPlugs(*module, "Signal in"), 1);
  EXPECT_EQ(CountPlugs(*module, "Signal Out"), 2);
  EXPECT_FALSE(module->GetPlug("MIDI Out")->IsHidden());  // the fake can send MIDI
  const auto& parameters = module->GetVstParameters();
  // 40 slots for the plug-in's parameters plus two the module adds at the end, at 40 and 41, for
  // the program's name and number.
  ASSERT_EQ(parameters.size(), 42u);
  EXPECT_EQ(parameters[5], nullptr);
  EXPECT_NE(parameters[32], nullptr);
  EXPECT_EQ(parameters[32]->GetName(), "");
  EXPECT_EQ(parameters[33], nullptr);
  EXPECT_EQ(parameters[40]->GetName(), "Program Name");
  EXPECT_EQ(parameters[41]->GetName(), "Program");
  // Of the 40 plug-in parameters, index 5 and indexes 33 to 39 are left out, which leaves 32; the
  // two program parameters make 34.
  EXPECT_EQ(ParameterNames(*module).size(), 34u);
}

// A library that is not found is no reason for a message: the module is disabled, gives no engine
// object and shows the error in its program box. The same module recovers when it is later
// reloaded with a name that exists.
TEST_F(VstModuleTest, AMissingLibraryLeavesTheModuleDisabledAndShowingLoadError) {
  std::unique_ptr<Ctl_VST_Plugin> module = vst_test::NewVstModule();
  module->ReloadByFileName("absent.dll");
  EXPECT_TRUE(os_test::CapturedTexts().empty());
  EXPECT_TRUE(module->IsDisabled());
  EXPECT_EQ(module->CreateEngineObject(), nullptr);
  EXPECT_EQ(module->GetProgramBoxText(), "LOAD ERROR");
  std::unique_ptr<Ctl_VST_Plugin> loaded = Loaded();
  EXPECT_EQ(loaded->GetProgramBoxText(), "Init");
  // Names are matched without regard to case.
  module->ReloadByFileName("FAKE.DLL");
  EXPECT_FALSE(module->IsDisabled());
}

TEST_F(VstModuleTest, PanelIsAskedOfTheHookAndRefusedWhileTheEditorIsOpen) {
  // Static, so that the hook can count without capturing anything.
  static int built = 0;
  std::unique_ptr<Ctl_VST_Plugin> module = Loaded();
  module->BuildWindow(nullptr);  // no hook: no panel, no message
  Ctl_VST_Plugin::SetPanelHook([](Ctl_VST_Plugin&, CVisualOb*) { ++built; });
  module->BuildWindow(nullptr);
  EXPECT_EQ(built, 1);
  // With the editor open, the next BuildWindow has to stop before the hook: the count stays at 1
  // and a message appears instead.
  module->GetWrapper().OpenEditor(nullptr);
  module->BuildWindow(nullptr);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{"Can't open VST Panel twice"});
  // The hook belongs to the class and not to one module, so it would stay set for later tests in
  // the same process.
  Ctl_VST_Plugin::SetPanelHook(nullptr);
}

// Unlike a library that is absent, one that is found but cannot be loaded does show a message. A
// second module, loaded beforehand, proves that the failure leaves the list of wrappers and the
// other plug-in as they were.
TEST_F(VstModuleTest, ALibraryThatFailsDisablesItsModuleAlone) {
  const std::string pe_file = ::testing::TempDir() + "Windows.dll";
  // Starts like a Windows library but has no ELF header, so the system's loader refuses it. The
  // loader's own text, which includes the path, ends up inside the message, and that is why the
  // path is expected twice.
  std::ofstream(pe_file, std::ios::binary) << "MZ" << std::string(200, '\0');
  const std::string link = vst_test::PlaceInModuleFolder(pe_file, "Windows.dll");
  std::unique_ptr<Ctl_VST_Plugin> other = Loaded();
  std::unique_ptr<Ctl_VST_Plugin> module = vst_test::NewVstModule();
  module->SetPluginFile("\\Windows.dll");
  EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{"Can't load VST Plugin(" + link + ": invalid ELF header). (" + link + ")."});
  EXPECT_TRUE(module->IsDisabled());
  EXPECT_TRUE(module->GetVstParameters().empty());
  EXPECT_FALSE(other->IsDisabled());
  // The list is searched by the plug-in's effect pointer. Finding the other module's wrapper there
  // shows that cleaning up after the failure removed no entry but its own.
  EXPECT_EQ(VST_Wrapper_List::instance().find(other->GetWrapper().effect()).get(), &other->GetWrapper());
  EXPECT_EQ(other->GetProgramBoxText(), "Init");
}

TEST_F(VstModuleTest, PanelCommandOpensThePanelOnlyWithAPlugin) {
  // Declared before the container, so it is destroyed after it and the container's document
  // pointer stays valid while the modules go.
  document_test::FakeDocument document;
  document_test::FakeContainer parent;
  parent.SetDocument(&document);
  Ctl_VST_Plugin* loaded = Loaded().release();
  parent.Adopt(loaded);
  // No file is ever set on this module, so it has no plug-in and the command must open nothing.
  Ctl_VST_Plugin* missing = vst_test::NewVstModule().release();
  parent.Adopt(missing);
  missing->OnMenuCommand(view_kind::kStructure, Ctl_VST_Plugin::kOpenPanelCommand);
  EXPECT_TRUE(document.windows.empty());
  loaded->OnMenuCommand(view_kind::kStructure, Ctl_VST_Plugin::kOpenPanelCommand);
  ASSERT_EQ(document.windows.size(), 1u);
  EXPECT_EQ(document.windows[0].object, loaded);
  EXPECT_EQ(document.windows[0].viewKind, view_kind::kPanel);
}

TEST_F(VstModuleTest, ProgramParametersNeverMoveThePluginsParameters) {
  fake.Script().numPrograms = 3;
  std::strcpy(fake.Script().programNames[2], "");
  std::unique_ptr<Ctl_VST_Plugin> module = Loaded();
  // The fake has three parameters here, in slots 0 to 2, so the two program parameters follow at 3
  // and 4. With another numParams these indexes would move.
  parameter_vst& name = *module->GetVstParameters()[3];
  parameter_vst& program = *module->GetVstParameters()[4];
  fake.ClearLog();
  // Normalised value and MIDI value are both tried on each of the two. Neither may reach the
  // plug-in as a setParameter call, since their slot numbers lie past its last parameter.
  for (parameter_vst* xtra : {&name, &program}) {
    xtra->SetValueNormalised(0.75f);
    xtra->MidiValue() = 16256;
    xtra->ApplyMidiValue();
    EXPECT_FALSE(xtra->TakeChanged());
    EXPECT_EQ(xtra->GetDisplayText(), xtra->GetValueText());
  }
  EXPECT_TRUE(fake.CallsOf(ovfake::kSetParameter).empty());
  // The third program's name was set to empty, yet it keeps its place: the list ends in a comma
  // with nothing after it, so positions still match program numbers.
  EXPECT_EQ(name.GetEnumList(), "Init=0,Lead,");
  // Three programs are numbered 0 to 2, so the highest value is 2.
  EXPECT_EQ(program.GetMaximum(), 2);
  // Text given to the number parameter selects program 2. Text given to the name parameter then
  // renames whichever program is current, so the order of these two steps decides which program
  // becomes "Pad".
  program.SetValueText("2");
  EXPECT_EQ(program.GetValueText(), "2");
  name.SetValueText("Pad");
  EXPECT_EQ(module->GetProgramName(2), "Pad");
  EXPECT_EQ(name.GetValueText(), "Pad");
}

// The plug-in's names change with a bank it is given, or in its own editor (it then asks for the
// display to be updated). They are read again without selecting any program, so that the plug-in
// plays on with its edit buffer: through effGetProgramNameIndexed, or, from a plug-in that does not
// answer it, the current program's alone. The menus and the copies' names follow, one item per
// program whatever a name holds.
TEST_F(VstModuleTest, ProgramNamesAreReadAgainAfterABankChunkAndAtADisplayUpdate) {
  const std::uint8_t bank[] = {1, 2, 3, 4};
  for (const bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "names by index" : "no names by index");
    fake.Script().indexedNames = indexed;
    // The first pass of the loop overwrote this name. The second pass expects "Init" to survive
    // for program 0, so it has to be there before the module is loaded.
    std::strcpy(fake.Script().programNames[0], "Init");
    std::unique_ptr<Ctl_VST_Plugin> module = Loaded();
    parameter_vst& names = *module->GetVstParameters()[3];
    // Makes program 1 current. Without names by index that is the one name the module can read
    // again, so the two passes differ in program 0 alone.
    module->GetWrapper().SetProgram(1);
    struct Case {
      const char* what;
      const char* name;
      std::function<void()> change;
    };
    // The new names contain a comma and an equals sign, the characters that separate items and
    // numbers in an enum list. Put in unchanged, "Bass, warm" would read as two items;
    // ListItemName gives the form that stays one.
    const Case cases[] = {
        {"a bank chunk", "Bass, warm", [&] { module->SetChunk(bank, 4, false); }},
        {"a display update", "A=B", [&] { module->UpdateDisplay(); }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::strcpy(fake.Script().programNames[0], c.what);
      std::strcpy(fake.Script().programNames[1], c.name);
      fake.ClearLog();
      c.change();
      EXPECT_TRUE(fake.CallsOf(effSetProgram).empty());
      // Program 0 was renamed in the plug-in too, but a plug-in without names by index gives no
      // way to see that without selecting it, so the module keeps the name it read at load.
      const std::string first = indexed ? c.what : "Init";
      EXPECT_EQ(module->GetProgramName(0), first);
      EXPECT_EQ(module->GetProgramName(1), c.name);
      EXPECT_EQ(names.GetEnumList(), first + "=0," + ListItemName(c.name));
    }
    // Program 1 is still current, so it is the source, and the range 0 to 0 makes one copy,
    // numbered 1.
    module->CopyPatchToRange(0, 0);
    EXPECT_EQ(module->GetProgramName(0), "(Copy 1) A=B");
  }
}

// A save that fails, on a full disk say, keeps the old file and names it.
TEST_F(VstModuleTest, AParameterFileThatCannotBeWrittenKeepsTheOldOne) {
  std::unique_ptr<Ctl_VST_Plugin> module = Loaded();
  const std::string folder = ::testing::TempDir() + "parameter_file_full/";
  std::filesystem::create_directories(folder);
  for (const bool program : {true, false}) {
    SCOPED_TRACE(program);
    const std::string path = folder + (program ? "old.fxp" : "old.fxb");
    std::ofstream(path, std::ios::binary) << "old";
    // A limit of 20 bytes makes both saves fail part way: with three parameters a program file
    // takes 68 bytes and a bank 292. The old three-byte file fits and is already written before
    // the limit applies.
    EXPECT_TRUE(engine_test::PassesWithFileSizeLimit(20, [&] {
      platform::os::ClearCapturedMessages();
      module->SaveParameterFile(program, path);
      return os_test::CapturedTexts() == std::vector<std::string>{"Couldn't save file: " + path};
    }));
    EXPECT_EQ(platform::os::ReadFileBytes(path, 16), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  }
  // One old.fxp and one old.fxb; a temporary file left behind by a failed save would raise the
  // count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "nothing left beside them";
  std::filesystem::remove_all(folder);
}

TEST_F(VstModuleTest, ParameterTextsAndValues) {
  std::unique_ptr<Ctl_VST_Plugin> module = Loaded();
  parameter_vst& gain = *module->GetVstParameters()[0];
  document_test::RecordingListener listener;
  gain.AddListener(&listener);
  // A value set as text reaches the plug-in without telling the listeners, whereas
  // SetValueNormalised tells them at once.
  gain.SetValueText("0.25");
  EXPECT_EQ(fake.Script().parameters[0], 0.25f);
  EXPECT_TRUE(listener.notices.empty());
  gain.SetValueNormalised(0.5f);
  EXPECT_EQ(listener.notices.size(), 1u);
  EXPECT_EQ(gain.GetValueText(), "0.500000");
  EXPECT_EQ(gain.GetDisplayText(), "0.500000");
  EXPECT_EQ(gain.GetUnitsLabel(), "units");
  EXPECT_EQ(gain.GetDataType(), kHostedPluginValue);
  EXPECT_TRUE(gain.CanBeAutomated());
  struct Case {
    short midi;
    float sent;
  } cases[] = {{8192, 0.503937f}, {16256, 1.0f}, {16383, 1.0078125f}};
  for (const Case& c : cases) {
    gain.MidiValue() = c.midi;
    gain.ApplyMidiValue();
    EXPECT_NEAR(fake.Script().parameters[0], c.sent, 1e-6f) << c.midi;
  }
  // Values that come by MIDI only mark the parameter as changed; the listeners hear of it here.
  // The three values sent above give one notice together, and the second call finds the mark
  // already cleared, so the count goes from 1 to 2.
  module->Refresh();  // tells the listeners of the automated parameter, once
  module->Refresh();
  EXPECT_EQ(listener.notices.size(), 2u);
  EXPECT_FALSE(gain.TakeChanged());
  // The listener is declared after the module and so is destroyed first; left registered, it would
  // be a dangling pointer in the parameter.
  gain.RemoveListener(&listener);
}

// Covers what has to survive storing: current program, parameter values, controller numbers and
// the values of the module's own plugs.
TEST_F(VstModuleTest, StoredStateReadsBackIntoThePlugin) {
  std::unique_ptr<Ctl_VST_Plugin> module = Loaded();
  module->GetWrapper().SetProgram(1);
  module->GetWrapper().SetParameterValue(2, 0.125f);
  module->GetVstParameters()[0]->SetMidiController(7);
  module->GetVstParameters()[1]->SetMidiController(99);
  module->GetVstParameters()[1]->SetMidiNrpn(300);
  module->GetPlug("Data Alignment Fix")->SetValue("1");
  std::vector<std::uint8_t> bytes = Store(*module);
  // Both modules drive the same fake, so the value is wiped after storing. Finding 0.125 again can
  // then only come from the stored bytes.
  fake.Script().parameters[2] = 0.0f;
  std::unique_ptr<Ctl_VST_Plugin> read = Read(std::move(bytes));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetFileName(), "fake.dll");
  EXPECT_EQ(read->GetPlug("Data Alignment Fix")->GetValue(), "1");
  EXPECT_EQ(fake.Script().parameters[2], 0.125f);
  EXPECT_EQ(read->GetVstParameters()[0]->GetMidiController(), 7);
  EXPECT_EQ(read->GetVstParameters()[1]->GetMidiController(), 99);
  EXPECT_EQ(read->GetVstParameters()[1]->GetMidiNrpn(), 300);
  // A parameter that was never given a controller reads back as -1, which means none.
  EXPECT_EQ(read->GetVstParameters()[2]->GetMidiController(), -1);
  EXPECT_EQ(read->GetCurrentProgram(), 1);
}

// The module's own part of the archive in the form of one version, built field by field.
struct StateFixture {
  int version;
  bool chunked;
  // May differ from the fake's two on purpose, to give a state that does not fit the plug-in.
  int programs;  // stored: the fake has 2
  int current;
  bool nan = false;  // the first stored value is not a number
  const char* name = "fake.dll";
};

// Writes the fields in the order the reader takes them, with each layout change guarded by the
// version it came with. The parameter count is fixed at 3 to match the fake.
Bytes StoredState(const StateFixture& f) {
  Bytes bytes;
  // From version 50 on, a block about the module in general comes before the plug-in's part.
  // Versions 50 to 58 carry an extra two-byte reference in it.
  if (f.version > 49) {
    bytes.I32(40);                   // the type's legacy number
    if (f.version < 59) bytes.U16(0);  // the old parent reference
    bytes.U16(0).ShortText("").U16(0).I32(0).I32(0).I32(20).I32(20);
  }
  // Up to version 54 the file was stored with its full Windows path, and the reader has to reduce
  // it to the bare name. Later versions store the bare name followed by a number.
  if (f.version > 54) {
    bytes.ShortText(f.name).I32(0x4F76466B);
  } else {
    bytes.ShortText(std::string("C:\\Plugins\\") + f.name);
  }
  bytes.I32(f.chunked ? 1 : 0).I32(3).I32(f.programs).I32(f.current);
  // From version 39 on there is one chunk for the whole bank, ahead of the program names. Before
  // that each program has its own chunk after its name, so a bank of two gives two chunks.
  if (f.version > 38 && f.chunked) bytes.I32(4).Chars("CHNK");
  for (int i = 0; i < f.programs; ++i) {
    bytes.ShortText("P" + std::to_string(i));
    if (f.chunked && f.version < 39) {
      bytes.I32(3).Chars("abc");
    } else if (!f.chunked) {
      // Three values per program, as many as the count written above. A chunked state has none.
      bytes.F32(f.nan && i == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.5f).F32(0.25f).F32(0.125f);
    }
  }
  // Written from version 42 on: a count, then one number per parameter with the controller in the
  // upper 16 bits. 7 << 16 is controller 7, and 0xFFFF in the upper half is -1 as a signed number,
  // meaning none.
  if (f.version > 41) bytes.I32(2).I32(7 << 16).I32(static_cast<std::int32_t>(0xFFFF0000u));
  return bytes;
}

// Each row gives a stored form and the calls it must cause. Two programs of three values make 6
// setParameter calls. The compatibility fixes run for versions below 43, and the stored
// controllers take effect at version 64, though the bytes hold them from 42 on and must be read
// past there.
TEST_F(VstModuleTest, EachStoredFormReadsToItsLastByte) {
  struct Case {
    StateFixture fixture;
    std::size_t chunks;      // effSetChunk calls
    std::size_t values;      // setParameter calls
    std::size_t names;       // effSetProgramName calls
    bool fixes;              // the compatibility fixes ran
    int controller;          // parameter 0's controller afterwards
  } cases[] = {
      {{49, false, 2, 1}, 0, 6, 2, false, -1},
      {{50, false, 2, 1}, 0, 6, 2, false, -1},
      {{54, false, 2, 1}, 0, 6, 2, false, -1},
      {{55, false, 2, 1}, 0, 6, 2, false, -1},
      {{38, true, 2, 1}, 2, 0, 2, true, -1},
      {{39, true, 2, 1}, 1, 0, 2, true, -1},
      {{41, false, 2, 1}, 0, 6, 2, true, -1},
      {{42, false, 2, 1}, 0, 6, 2, true, -1},
      {{43, false, 2, 1}, 0, 6, 2, false, -1},
      {{63, false, 2, 1}, 0, 6, 2, false, -1},
      {{64, false, 2, 1}, 0, 6, 2, false, 7},
      // Not fitting: names on the programs it has, no values; the third program read past.
      {{64, false, 3, 1}, 0, 0, 2, false, 7},
      {{64, true, 2, 1}, 0, 0, 2, false, 7},
      {{64, false, 2, 5}, 0, 6, 2, false, 7},  // current program out of range: not sent
      {{64, false, 2, 1, true}, 0, 5, 2, false, 7},  // a value that is not a number: not sent
  };
  for (const Case& c : cases) {
    const StateFixture& f = c.fixture;
    SCOPED_TRACE(testing::Message() << "version " << f.version << " chunked " << f.chunked << " programs "
                                    << f.programs << " current " << f.current);
    // The fake handles chunks only in rows that expect chunk calls. The chunked version 64 row
    // expects none, so there a stored chunk meets a plug-in that does not take chunks and has to
    // be skipped.
    fake.Script().flags = 16 | (f.chunked && c.chunks > 0 ? effFlagsProgramChunks : 0);
    fake.ClearLog();
    const Bytes bytes = StoredState(f);
    // The module starts without a file; reading the state is what finds the library by its stored
    // name and loads it.
    std::unique_ptr<Ctl_VST_Plugin> module = vst_test::NewVstModule();
    {
      const DocumentVersionScope scope(f.version);
      Archive ar = Archive::Loading(bytes.Data());
      module->Serialize(ar);
      // Holds for states that do not fit as well: values that are not used are still read, or the
      // object after this one would start in the wrong place.
      EXPECT_EQ(ar.Remaining(), 0u);
    }
    ASSERT_TRUE(module->GetWrapper().IsLoaded());
    EXPECT_EQ(module->GetFileName(), "fake.dll");
    const auto chunks = fake.CallsOf(effSetChunk);
    EXPECT_EQ(chunks.size(), c.chunks);
    for (const ovfake::Call& chunk : chunks) {
      EXPECT_EQ(chunk.index, 0);
      // The chunk per program from version 38 is 3 bytes long and the bank chunk from 39 on is 4,
      // so the length shows which field was sent.
      EXPECT_EQ(chunk.value, f.version < 39 ? 3 : 4);
    }
    const auto values = fake.CallsOf(ovfake::kSetParameter);
    EXPECT_EQ(values.size(), c.values);
    EXPECT_EQ(fake.CallsOf(effSetProgramName).size(), c.names);
    // Running the fixes also gives the module the effect's name, so the name tells whether they
    // ran.
    EXPECT_EQ(module->GetName() == "Fake Effect", c.fixes);
    EXPECT_EQ(module->GetVstParameters()[0]->GetMidiController(), c.controller);
    const auto selected = fake.CallsOf(effSetProgram);
    // Sending names and values selects programs on the way, so the stored current one has to be
    // selected last. A stored 5 is out of range for two programs and is not sent, which leaves the
    // selection on program 1.
    EXPECT_EQ(selected.back().value, f.current < 2 ? f.current : 1);
  }
}

// The effect's name decides the alignment fix, and whether the plug-in writes to its outputs
// decides the other one. The row whose name is another row's name plus a digit gets no alignment
// fix, so a matching beginning is not enough.
TEST_F(VstModuleTest, CompatibilityFixesFollowTheEffectAndItsOutput) {
  struct Case {
    const char* name;
    bool touches_outputs;
    const char* replacing_fix;
    const char* alignment_fix;
  } cases[] = {
      {"Fake Effect", true, "0", "0"},
      {"Fake Effect", false, "1", "0"},
      {"Pro-52 Rev", true, "0", "1"},
      {"Model-E2", true, "0", "0"},
      {"Model-E", true, "0", "1"},
      {"MetroGnome", true, "0", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::strcpy(fake.Script().effectName, c.name);
    fake.Script().touchOutputs = c.touches_outputs;
    std::unique_ptr<Ctl_VST_Plugin> module = Loaded();
    // Called directly because reading a state of version 43 or later does not run the fixes.
    module->ApplyCompatibilityFixes();
    EXPECT_EQ(module->GetName(), c.name);
    EXPECT_EQ(module->GetPlug("ProcessReplacing Fix")->GetValue(), c.replacing_fix);
    EXPECT_EQ(module->GetPlug("Data Alignment Fix")->GetValue(), c.alignment_fix);
  }
}

// A project opened where a plug-in is not installed must not lose that plug-in's settings when it
// is saved again. The disabled module therefore keeps the state it read and writes it back.
TEST_F(VstModuleTest, AModuleWhoseLibraryIsMissingStoresWhatItReadAgain) {
  StateFixture later{64, false, 2, 1};
  later.name = "later.dll";
  const Bytes bytes = StoredState(later);
  std::unique_ptr<Ctl_VST_Plugin> missing = vst_test::NewVstModule();
  {
    // The scope ends with this block, so storing below happens outside version 64's reading scope.
    const DocumentVersionScope scope(later.version);
    Archive ar = Archive::Loading(bytes.Data());
    missing->Serialize(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
  }
  EXPECT_TRUE(missing->IsDisabled());
  EXPECT_TRUE(os_test::CapturedTexts().empty());
  const std::vector<std::uint8_t> stored = Store(*missing);
  // Once the library is there, the state stored again reaches it.
  vst_test::PlaceInModuleFolder(fake.Path(), "later.dll");
  fake.ClearLog();
  std::unique_ptr<Ctl_VST_Plugin> again = Read(stored);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetFileName(), "later.dll");
  ASSERT_TRUE(again->GetWrapper().IsLoaded());
  // Two programs of three values, all from the first archive, although the module that passed them
  // on never had a plug-in to hold them.
  EXPECT_EQ(fake.CallsOf(ovfake::kSetParameter).size(), 6u);
  EXPECT_EQ(again->GetVstParameters()[0]->GetMidiController(), 7);
  EXPECT_EQ(again->GetCurrentProgram(), 1);
}

TEST_F(VstModuleTest, EveryCutStoredFormFailsCleanly) {
  // One current form with plain values and one old form with a chunk per program, so that cuts
  // fall inside both kinds of field.
  for (const StateFixture& f : {StateFixture{64, false, 2, 0}, StateFixture{38, true, 2, 0}}) {
    fake.Script().flags = 16 | (f.chunked ? effFlagsProgramChunks : 0);
    const Bytes bytes = StoredState(f);
    const DocumentVersionScope scope(f.version);
    // Runs from no bytes at all to one byte short of the whole. The full length is left out, since
    // that one reads without an error.
    for (std::size_t length = 0; length < bytes.Data().size(); ++length) {
      std::unique_ptr<Ctl_VST_Plugin> module = vst_test::NewVstModule();
      Archive ar = Archive::Loading(std::span(bytes.Data().data(), length));
      EXPECT_THROW(module->Serialize(ar), ArchiveException) << f.version << " cut at " << length;
    }
  }
  // Hostile counts are refused before anything is reserved.
  Bytes huge = Bytes().ShortText("fake.dll").I32(0).I32(0).I32(3).I32(0x7FFFFFFF).I32(0);
  const DocumentVersionScope scope(64);
  std::unique_ptr<Ctl_VST_Plugin> module = vst_test::NewVstModule();
  Archive ar = Archive::Loading(huge.Data());
  EXPECT_THROW(module->Serialize(ar), ArchiveException);
}

// Compares write times on a visit: an unchanged library costs nothing, a changed one is closed and
// opened again while the engine is stopped, so the engine does not run a plug-in that is being
// replaced.
TEST_F(VstModuleTest, ChangedLibraryIsReloadedAroundAStoppedEngine) {
  document_test::FakeDocument document;
  document_test::FakeContainer parent;
  parent.SetDocument(&document);
  std::unique_ptr<Ctl_VST_Plugin> owned = Loaded("touched.dll");
  Ctl_VST_Plugin* module = owned.release();
  parent.Adopt(module);
  // The engine counts as running, so the stop and the restart have to show up in the counters
  // below.
  document.application.engineRunning = true;
  vi_OnFileUpdate visitor;
  fake.ClearLog();
  parent.VisitAll(visitor);  // the same write time: nothing
  EXPECT_TRUE(fake.Opcodes().empty());
  EXPECT_EQ(document.application.stops, 0);
  // UTIME_NOW in the nanosecond field sets both the access and the write time to now and ignores
  // the seconds. AT_SYMLINK_NOFOLLOW changes the link itself, so the library behind it, which
  // other tests use too, keeps its time.
  struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  ASSERT_EQ(::utimensat(AT_FDCWD, fake_dll.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  parent.VisitAll(visitor);
  EXPECT_EQ(document.application.stops, 1);
  EXPECT_EQ(document.application.restarts, 1);
  const std::vector<int> opcodes = fake.Opcodes();
  // Stops the test before the two indexed checks if the list is too short.
  ASSERT_GE(opcodes.size(), 2u);
  // The old instance has to be closed before the new one opens.
  EXPECT_EQ(opcodes[0], effClose);
  EXPECT_EQ(opcodes[1], effOpen);
  EXPECT_GE(module->GetFileChangeMinute(), 0);
  EXPECT_TRUE(module->GetWrapper().IsLoaded());
}

// Loaded() is not used here: the plug-in asks while it is being opened, so the module needs its
// document before the file is set, or a chooser would have nowhere to be recorded.
TEST_F(VstModuleTest, APluginsFileSelectRequestIsAnsweredZeroAndShowsNothing) {
  document_test::FakeDocument document;
  document_test::FakeContainer parent;
  parent.SetDocument(&document);
  Ctl_VST_Plugin* module = vst_test::NewVstModule().release();
  parent.Adopt(module);
  fake.Script().askFileAtOpen = true;
  module->SetPluginFile("\\fake.dll");
  module->OnLoaded();
  // Without a request counted here, the zero below could just be the starting value and not an
  // answer.
  EXPECT_EQ(fake.Log().fileAsks, 1) << "asked from inside its own call";
  EXPECT_EQ(fake.Log().fileAnswer, 0);
  EXPECT_TRUE(document.application.choices.empty()) << "no chooser";
  EXPECT_TRUE(platform::os::CapturedMessages().empty());
}

// A library gone for a moment (being replaced) keeps the loaded plug-in and its settings.
TEST_F(VstModuleTest, MissingLibraryKeepsThePluginLoaded) {
  document_test::FakeDocument document;
  document_test::FakeContainer parent;
  parent.SetDocument(&document);
  Ctl_VST_Plugin* module = Loaded("gone.dll").release();
  parent.Adopt(module);
  document.application.engineRunning = true;
  // Removes the link alone; the library behind it stays for the other tests.
  ASSERT_EQ(::unlink(fake_dll.c_str()), 0);
  fake.ClearLog();
  vi_OnFileUpdate visitor;
  parent.VisitAll(visitor);
  EXPECT_TRUE(fake.Opcodes().empty());
  EXPECT_EQ(document.application.stops, 0);
  EXPECT_TRUE(module->GetWrapper().IsLoaded());
}

// The copy takes one of three ways, depending on the plug-in: it copies by itself, the module
// writes the program in file form and reads it into each target, or the plug-in works in chunks.
// If it gives no chunk, the names must stay as they were too.
TEST_F(VstModuleTest, CopiesOfAProgramTakeItsValuesAndANumberedName) {
  struct Case {
    int vstVersion;
    bool copyAnswers;
    bool chunks;
    int chunkSize;
    bool copied;
  } cases[] = {
      {2400, true, false, 0, true},    // the plug-in copies
      {1, false, false, 0, true},      // through the program's file form
      {2400, false, true, 0, false},   // a chunk the plug-in will not give: nothing copied, and said once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vstVersion);
    fake.Script().vstVersion = c.vstVersion;
    fake.Script().copyProgramAnswers = c.copyAnswers;
    fake.Script().flags = 16 | (c.chunks ? effFlagsProgramChunks : 0);
    fake.Script().chunkSize = c.chunkSize;
    fake.Script().numPrograms = 3;
    // The names are set again for each row, since a successful copy leaves "(Copy 1) Init" and
    // "(Copy 2) Init" in the fake.
    std::strcpy(fake.Script().programNames[1], "Lead");
    fake.Script().programNames[2][0] = '\0';
    std::unique_ptr<Ctl_VST_Plugin> module = Loaded();
    module->GetWrapper().SetProgram(0);
    // Written straight into the fake after loading, so the source program has a value that the
    // module did not set itself.
    fake.Script().parameters[1] = 0.75f;
    fake.ClearLog();
    platform::os::ClearCapturedMessages();
    module->CopyPatchToRange(1, 2);
    EXPECT_EQ(os_test::CapturedTexts(), c.copied ? std::vector<std::string>{} : std::vector<std::string>{"Save Disabled by plugin"});
    // Copying may have to select the targets, but the program that was playing has to be current
    // again at the end.
    EXPECT_EQ(module->GetCurrentProgram(), 0);
    EXPECT_EQ(module->GetProgramName(1), c.copied ? "(Copy 1) Init" : "Lead");
    EXPECT_EQ(module->GetProgramName(2), c.copied ? "(Copy 2) Init" : "");
    const bool through_file = !c.copyAnswers && !c.chunks;
    // Only the file way sends the values one by one. A plug-in that copies by itself needs no such
    // calls, and without a chunk nothing is sent.
    EXPECT_EQ(fake.CallsOf(ovfake::kSetParameter).empty(), !through_file);
  }
}

// The program bar's " COPY" on a hosted plug-in's panel asks for the range to copy into.
TEST_F(VstModuleTest, TheProgramBarsCopyAsksForTheRange) {
  std::unique_ptr<Ctl_VST_Plugin> module = Loaded();
  module->SetName("Hosted");
  // Must exist before the command, since it records the visuals made from then on.
  engine_test::RecordingVisualFactory factory;
  module->OnMenuCommand(view_kind::kPanel, menu_command::kCopyPrograms);
  EXPECT_EQ(factory.made, std::vector<std::string>{"program copy dialog of Hosted"});
}

TEST_F(VstModuleTest, ParameterFilesSaveAndReload) {
  const std::string bank = ::testing::TempDir() + "fake.fxb";
  const std::string program = ::testing::TempDir() + "fake.fxp";
  std::unique_ptr<Ctl_VST_Plugin> module = Loaded();
  fake.Script().parameters[0] = 0.25f;
  module->SaveParameterFile(false, bank);
  module->SaveParameterFile(true, program);
  std::ifstream in(bank, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A bank header of 156 bytes, then for each of the two programs a 56-byte header and three
  // 4-byte values: 156 + 2 * 68 = 292.
  EXPECT_EQ(bytes.size(), 156u + 2 * (56 + 12));
  // Wiped so that 0.25 can only come back from the file.
  fake.Script().parameters[0] = 0.0f;
  module->LoadParameterFile(false, bank);
  EXPECT_EQ(fake.Script().parameters[0], 0.25f);
  EXPECT_TRUE(os_test::CapturedTexts().empty());

  // Another plug-in's files change nothing, and the program that plays is not selected for them.
  module->GetWrapper().effect()->uniqueID = 1234;
  // The plug-in now has another ID than the one saved in the two files, so from here on both count
  // as another plug-in's.
  fake.ClearLog();
  module->LoadParameterFile(false, bank);
  EXPECT_TRUE(fake.CallsOf(effSetProgram).empty());
  module->LoadParameterFile(true, program);
  EXPECT_EQ(os_test::CapturedTexts(), (std::vector<std::string>{"This file not compatible\n", "This file not compatible\n"}));
  EXPECT_TRUE(fake.CallsOf(ovfake::kSetParameter).empty());
}

// A file that is not a program (or bank) file in parameter form shows one message naming it and
// loads nothing; another plug-in's good file keeps its own message and changes no parameter.
TEST_F(VstModuleTest, AFileThatIsNoParameterFileChangesNoParameter) {
  const float kept[] = {0.25f, 0.5f, 0.75f};
  // Set before the files are made, so the good bytes the cases are built from hold these same
  // values.
  std::copy(std::begin(kept), std::end(kept), fake.Script().parameters);
  std::unique_ptr<Ctl_VST_Plugin> module = Loaded();
  const std::vector<std::uint8_t> program = module->MakeParameterFile(true);
  const std::vector<std::uint8_t> bank = module->MakeParameterFile(false);
  const std::uint8_t chunk[] = {1, 2, 3, 4};
  // The first count bytes, as a file cut off there would hold. 55 and 155 are one byte short of
  // the program and bank headers.
  const auto first = [](const std::vector<std::uint8_t>& bytes, std::size_t count) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
  };
  // Overwrites bytes in place from the given position and keeps the length, so a changed field is
  // the only difference from a good file. Position 0 holds the file's magic, 16 the plug-in's ID.
  const auto with = [](std::vector<std::uint8_t> bytes, std::size_t at, std::string_view code) {
    std::copy(code.begin(), code.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  const std::string fxp = ::testing::TempDir() + "no_parameter_file.fxp";
  const std::string fxb = ::testing::TempDir() + "no_parameter_file.fxb";
  const std::string notProgram = "Not a program file: " + fxp;
  const std::string notBank = "Not a bank file: " + fxb;
  const std::string notCompatible = "This file not compatible\n";
  struct Case {
    const char* what;
    bool program;
    std::vector<std::uint8_t> bytes;
    std::string message;
  };
  // The ID is compared after the form is checked: a file of the wrong kind is reported by its
  // path, and a well-formed one from another plug-in gets the compatibility message.
  const Case cases[] = {
      {"an empty program file", true, {}, notProgram},
      {"an empty bank file", false, {}, notBank},
      {"a program ending inside its header", true, first(program, 55), notProgram},
      {"a bank ending inside its header", false, first(bank, 155), notBank},
      {"a program in chunk form", true, module->MakeChunkFile(true, chunk, 4), notProgram},
      {"a bank in chunk form", false, module->MakeChunkFile(false, chunk, 4), notBank},
      {"a bank file loaded as a program", true, bank, notProgram},
      {"a program file loaded as a bank", false, program, notBank},
      {"another chunk magic", true, with(program, 0, "RIFF"), notProgram},
      {"another plug-in's program", true, with(program, 16, "Othr"), notCompatible},
      {"another plug-in's bank", false, with(bank, 16, "Othr"), notCompatible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string& path = c.program ? fxp : fxb;
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the module opens the file. Truncating removes what a longer file from an earlier case
    // left.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    // Restored for each case, so that one case's damage cannot fail the next.
    std::copy(std::begin(kept), std::end(kept), fake.Script().parameters);
    platform::os::ClearCapturedMessages();
    fake.ClearLog();
    module->LoadParameterFile(c.program, path);
    EXPECT_EQ(os_test::CapturedTexts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(fake.CallsOf(ovfake::kSetParameter).empty());
    EXPECT_TRUE(std::equal(std::begin(kept), std::end(kept), fake.Script().parameters));
    EXPECT_TRUE(fake.CallsOf(effSetProgramName).empty());
    EXPECT_TRUE(fake.CallsOf(effSetProgram).empty()) << "the program that plays is read in place";
  }
}

// The parser is given limits of three parameters and three programs. A record longer than that is
// cut to the limit but still stepped over in full, or the next record would be looked for in the
// wrong place.
TEST(VstParameterFileTest, ShortAndOverlongRecordsAreReadWithinTheFile) {
  std::vector<std::uint8_t> file;
  vst_parameter_file::AppendBankHeader(file, 7, 1, 3);
  // The 40-letter name is longer than the 28-byte field, and the fourth value is one more than the
  // limit.
  vst_parameter_file::AppendProgram(file, 7, 1, std::string(40, 'n'), {0.5f, 0.25f, 1.0f, 0.75f});
  vst_parameter_file::AppendProgram(file, 7, 1, "second", {0.125f, 0.5f});
  // The second record ends inside its values.
  const auto parsed = vst_parameter_file::Parse(std::span(file.data(), file.size() - 4), false, 3, 3);
  EXPECT_EQ(parsed.bankFxId, 7);
  // Three programs were allowed for, but the file has two records, so two come back and no empty
  // third.
  ASSERT_EQ(parsed.programs.size(), 2u);
  EXPECT_EQ(parsed.programs[0].name, std::string(28, 'n'));
  EXPECT_EQ(parsed.programs[0].values, (std::vector<float>{0.5f, 0.25f, 1.0f}));  // the fourth read past
  // Four bytes were cut off, exactly one value, so 0.5 is lost while the record keeps its name and
  // 0.125.
  EXPECT_EQ(parsed.programs[1].values, (std::vector<float>{0.125f}));
  // 100 bytes end inside the 156-byte bank header. A short header is an error, unlike a short last
  // record, which gives what it has.
  EXPECT_THROW(vst_parameter_file::Parse(std::span(file.data(), 100), false, 3, 3), program_file::FormatError);
}

}  // namespace
