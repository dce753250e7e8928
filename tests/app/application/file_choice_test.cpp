// Choosing a file through the application: the rules of the chooser's start and of the stored
// name, the callback at a later pump, the requests that end without a call, and the program
// files of a module with programs.
#include "app/file_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application/app_fixture.h"
#include "document/cug_with_patches.h"
#include "platform/os/messages.h"
#include "platform/os/paths.h"
#include "platform/ui/headless.h"
#include "platform/ui/recording_window.h"
#include "registry/module_registry.h"
#include "support/file_chooser_driver.h"

namespace app_test {
namespace {

using platform::ui::FileChooser;
using platform::ui::FileFilter;
using ui_test::ChooserRows;
using ui_test::OpenChooser;
using Rows = std::vector<std::string>;

// A rooted start decides the folder by itself, a relative one is appended to the type's folder,
// and a remembered last folder replaces the type's folder for a bare name. So "banks\a.sf2" splits
// into "\prog\banks\" and "a.sf2", while images start below "skins\default".
TEST(FileChoiceRules, TheChooserStartsFromTheTypesFolderUnlessTheNameSaysOtherwise) {
  ModuleRegistry::Instance().InitFileTypes();
  const struct {
    const char* extension;
    const char* start;
    const char* last;
    const char* folder;
    const char* name;
  } cases[] = {
      {"sf2", "a.sf2", "", "\\prog\\", "a.sf2"},
      {"sf2", "", "", "\\prog\\", ""},
      {"sf2", "banks\\a.sf2", "", "\\prog\\banks\\", "a.sf2"},
      {"sf2", "/data/x/a.sf2", "", "/data/x/", "a.sf2"},
      {"wav", "C:\\Sounds\\kick.wav", "", "C:\\Sounds\\", "kick.wav"},
      {"bmp", "knob.bmp", "", "\\prog\\skins\\default\\", "knob.bmp"},
      {"bmp", "my skin\\knob.bmp", "", "\\prog\\skins\\default\\my skin\\", "knob.bmp"},
      {"sf2", "a.sf2", "/home/u/sf/", "/home/u/sf/", "a.sf2"},
      {"sf2", "/x/a.sf2", "/home/u/sf/", "/x/", "a.sf2"},
  };
  for (const auto& c : cases) {
    const platform::ui::FileChooserSetup setup = file_choice::Setup(
        false, c.extension, c.start, ModuleRegistry::Instance().GetFileType(c.extension).description, "\\prog\\", c.last);
    EXPECT_EQ(setup.folder, c.folder) << c.extension << " " << c.start;
    EXPECT_EQ(setup.name, c.name) << c.start;
    EXPECT_EQ(setup.defaultExtension, c.extension);
    EXPECT_FALSE(setup.open);
  }
  // Turns the filters into plain pairs that can be compared as a whole, order included. The entry
  // for all files has an empty extension list.
  const auto filters = [](const char* extension) {
    std::vector<std::pair<std::string, std::vector<std::string>>> shown;
    const auto setup = file_choice::Setup(true, extension, "", ModuleRegistry::Instance().GetFileType(extension).description, "", "");
    for (const FileFilter& filter : setup.filters) shown.emplace_back(filter.description, filter.extensions);
    return shown;
  };
  using Filters = std::vector<std::pair<std::string, std::vector<std::string>>>;
  EXPECT_EQ(filters("sf2"), (Filters{{"SoundFont Files (*.sf2)", {"sf2"}}, {"All Files (*.*)", {}}}));
  EXPECT_EQ(filters("fxb"), (Filters{{"VST Bank (*.fxb)", {"fxb"}}, {"All Files (*.*)", {}}}));
  // One type can cover several extensions, which share a single filter entry.
  EXPECT_EQ(filters("bmp"), (Filters{{"Image Files (*.bmp,*.png)", {"bmp", "png"}}, {"All Files (*.*)", {}}}));
}

// The folder is compared without regard to case and with doubled slashes taken as one, but only
// whole folder names count: "/program/a.sf2" is not inside "/prog/". What remains keeps its own
// case, as in "Banks/a.sf2". An image is relative to the skin folder, so "/prog/knob.bmp" stays a
// full path, and an empty default folder makes nothing relative.
TEST(FileChoiceRules, ANameIsStoredRelativeOnlyInsideTheTypesFolder) {
  const struct {
    const char* chosen;
    const char* extension;
    const char* defaultFolder;
    const char* stored;
  } cases[] = {
      {"/prog/a.sf2", "sf2", "\\prog\\", "a.sf2"},
      {"/PROG/Banks/a.sf2", "sf2", "\\prog\\", "Banks/a.sf2"},
      {"/prog//a.sf2", "sf2", "/prog/", "a.sf2"},
      {"/elsewhere/a.sf2", "sf2", "\\prog\\", "/elsewhere/a.sf2"},
      {"/program/a.sf2", "sf2", "\\prog\\", "/program/a.sf2"},
      {"/prog/a.sf2", "sf2", "", "/prog/a.sf2"},
      {"/prog/skins/default/knob.bmp", "bmp", "\\prog\\", "knob.bmp"},
      {"/prog/knob.bmp", "bmp", "\\prog\\", "/prog/knob.bmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file_choice::StoredName(c.chosen, c.extension, c.defaultFolder), c.stored) << c.chosen;
  }
}

// A module with programs whose chunk is fixed, recording what it loads.
class BankModule : public CUG_with_patches {
 public:
  // Hands out a pointer into the member, which stays valid only as long as chunk is not changed.
  int GetChunk(const void** data, bool) override {
    *data = chunk.data();
    return static_cast<int>(chunk.size());
  }
  // Copies the bytes, so the test can compare them after the caller's buffer has gone.
  int SetChunk(const void* data, int size, bool) override {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    received.assign(bytes, bytes + size);
    return 0;
  }
  void OnProgramsLoaded() override { ++loads; }
  std::vector<std::uint8_t> chunk{7, 8, 9, 10};
  std::vector<std::uint8_t> received;
  // Tells a load from a save: it must still be 0 after saving a bank and 1 after loading one.
  int loads = 0;
};

// A test asks for a file, drives the chooser through the headless screen, then pumps; chosen and
// cancelled record which callback came and how often.
class FileChoiceTest : public ::testing::Test {
 public:
  FileChoiceTest() {
    ModuleRegistry::Instance().InitFileTypes();
    platform::os::ClearCapturedMessages();
    // Two soundfonts whose extensions differ in case, a file the soundfont filter hides, and one
    // in a subfolder.
    for (const char* name : {"a.sf2", "B.SF2", "c.txt", "sub/inner.sf2"}) {
      std::filesystem::create_directories(std::filesystem::path(folder.Path() + name).parent_path());
      WriteFile(folder.Path() + name, "x");
    }
    // The root owns the module and this pointer only watches it, so a test that deletes the module
    // must replace the pointer.
    module = &dynamic_cast<BankModule&>(root->AddObject(std::make_unique<BankModule>()));
    // Covers the whole 500 by 400 screen below the chooser, so any click the chooser lets through
    // ends up in its log.
    behind.Create({}, platform::ui::WS_VISIBLE, {0, 0, 500, 400}, screen->Root(), 1);
    app.SetChooserScreen(&screen->Get());
  }
  // An open request is cancelled here, while the counters its callbacks write to still exist; the
  // screen goes only after the body.
  ~FileChoiceTest() override { app.SetChooserScreen(nullptr); }

  void Ask(bool open, const std::string& start) {
    app.ChooseFileThen(
        *module, open, "sf2", start, [this](const std::string& name) { chosen.push_back(name); }, [this] { ++cancelled; });
  }
  FileChooser& Chooser() {
    FileChooser* chooser = OpenChooser(*screen);
    // Ends the test with a message instead of letting it go on with a null chooser.
    if (chooser == nullptr) throw std::runtime_error("no chooser open");
    return *chooser;
  }
  // Enters the name and confirms it; the callback still needs a pump.
  void Type(const std::string& name) { ui_test::TypeName(*screen, Chooser(), name); }

  TestApp app;
  TestDocument document{app};
  std::unique_ptr<CContainer> root = MakeRoot(document, "Main");
  BankModule* module = nullptr;
  TempFolder folder;
  std::unique_ptr<platform::ui::HeadlessScreen> screen = std::make_unique<platform::ui::HeadlessScreen>(500, 400);
  ui_test::RecordingWindow behind;
  std::vector<std::string> chosen;
  int cancelled = 0;
};

TEST_F(FileChoiceTest, TheChosenFileComesAtALaterPumpAsItsFullPathOutsideTheProgramFolder) {
  Ask(true, folder.Path());
  FileChooser& chooser = Chooser();
  // Folders come before files, and both the filter and the order ignore case: "B.SF2" is listed,
  // after "a.sf2".
  EXPECT_EQ(ChooserRows(chooser), (Rows{"[..]", "[sub]", "a.sf2", "B.SF2"}));
  chooser.TypeBox().SetFocus();
  // With the focus in the type box, Down moves from the soundfont filter to the next entry, which
  // also lets "c.txt" through.
  screen->Key(platform::ui::VK_DOWN);
  EXPECT_EQ(ChooserRows(chooser), (Rows{"[..]", "[sub]", "a.sf2", "B.SF2", "c.txt"})) << "All Files";

  // Drops what was logged before, so that only the click is judged.
  behind.log.clear();
  screen->Click(2, 2);
  EXPECT_TRUE(behind.log.empty()) << "a click behind the chooser reaches nothing";

  // No file is called just "a", so the default extension makes it "a.sf2" even while all files are
  // listed.
  Type("a");
  EXPECT_TRUE(chosen.empty()) << "never inside the input";
  screen->Pump();
  EXPECT_EQ(chosen, Rows{folder.Path() + "a.sf2"});
  EXPECT_EQ(OpenChooser(*screen), nullptr);
  EXPECT_TRUE(platform::os::CapturedMessages().empty());
}

TEST_F(FileChoiceTest, AFileInTheProgramFolderIsStoredAsItsBareName) {
  const std::string programFolder = platform::os::ToNativePath(ModuleRegistry::Instance().GetDefaultFolder("sf2"));
  // The program folder is shared with other runs, so the process id keeps tests running at the
  // same time from using each other's file.
  const std::string name = "ov-choice-" + std::to_string(::getpid()) + ".sf2";
  WriteFile(programFolder + name, "x");
  Ask(true, "");
  EXPECT_EQ(Chooser().Folder(), programFolder) << "a start without a folder: the type's folder";
  Type(name);
  screen->Pump();
  std::filesystem::remove(programFolder + name);
  EXPECT_EQ(chosen, Rows{name});
  // The file has been removed by now, so this compares only how the stored name is turned back
  // into a path.
  EXPECT_EQ(platform::os::ToNativePath(app.MakeFullPath(name, "sf2")), programFolder + name) << "found there again";
}

TEST_F(FileChoiceTest, CancelAndEscapeCallOnlyTheCancel) {
  for (const bool escape : {true, false}) {
    Ask(true, folder.Path() + "a.sf2");
    if (escape) {
      screen->Key(platform::ui::VK_ESCAPE);
    } else {
      // Sends the Cancel button's command straight to the chooser, without depending on where the
      // button lies.
      Chooser().OnCommand(platform::ui::IDCANCEL, platform::ui::BN_CLICKED, nullptr);
    }
    screen->Pump();
    // The second pump would bring out a call made twice; the total of 2 below is one cancel for
    // each way out.
    screen->Pump();
    EXPECT_EQ(OpenChooser(*screen), nullptr);
  }
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(cancelled, 2);
}

TEST_F(FileChoiceTest, ARequesterThatGoesGetsNoCall) {
  // Gone while choosing, gone after the user confirmed but before the pump, and removed (16).
  for (const int when : {0, 1, 2}) {
    SCOPED_TRACE(when);
    Ask(true, folder.Path());
    if (when == 1) Type("a.sf2");
    if (when == 2) {
      Type("a.sf2");
      // The module is only told that it was removed and stays alive, yet its confirmed choice must
      // be withheld just as after a deletion.
      module->Notify(notify_code::kRemoved);
    } else {
      module->Delete();
      module = nullptr;
    }
    screen->Pump();
    screen->Pump();
    EXPECT_EQ(OpenChooser(*screen), nullptr) << "the chooser goes with its requester";
    EXPECT_TRUE(chosen.empty());
    // Not even the cancel may come, because that callback would run on behalf of an object that is
    // gone.
    EXPECT_EQ(cancelled, 0);
    // The next round needs a requester again; after the removal notice the old one still serves.
    if (module == nullptr) module = &dynamic_cast<BankModule&>(root->AddObject(std::make_unique<BankModule>()));
  }
}

TEST_F(FileChoiceTest, NoEditorNoChooserAndAClosedEditorEndsItAsCancelled) {
  Ask(true, folder.Path());
  ASSERT_NE(OpenChooser(*screen), nullptr);
  // Confirmed but not yet pumped: closing the editor now discards the choice, and the request ends
  // in the cancel callback instead.
  Type("a.sf2");
  // The application must let go of the screen before it is destroyed, as in the fixture's
  // destructor.
  app.SetChooserScreen(nullptr);
  screen.reset();
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(cancelled, 1);
  // With no screen attached, the cancel comes inside the call itself, so no pump is needed before
  // the check.
  Ask(true, folder.Path());
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(cancelled, 2) << "no editor: cancelled at once";

  screen = std::make_unique<platform::ui::HeadlessScreen>(500, 400);
  app.SetChooserScreen(&screen->Get());
  Ask(true, folder.Path());
  EXPECT_NE(OpenChooser(*screen), nullptr) << "the next editor shows it";
}

TEST_F(FileChoiceTest, TheChooserStartsWhereItWasLastConfirmed) {
  Ask(true, folder.Path() + "sub/");
  Type("inner");
  screen->Pump();
  ASSERT_EQ(chosen, Rows{folder.Path() + "sub/inner.sf2"});
  // Neither the empty start nor the change from opening to saving matters: the folder confirmed
  // last for this type is used.
  Ask(false, "");
  EXPECT_EQ(Chooser().Folder(), folder.Path() + "sub/");
  screen->Key(platform::ui::VK_ESCAPE);
  screen->Pump();
  Ask(false, folder.Path() + "x.sf2");
  EXPECT_EQ(Chooser().Folder(), folder.Path()) << "a start with a folder wins";
  // Leaving with Escape confirms nothing, so the last folder is not meant to change by it.
  screen->Key(platform::ui::VK_ESCAPE);
  screen->Pump();
  // Soundfonts have a remembered folder by now, but nothing was confirmed for "wav", so it starts
  // in its default folder.
  app.ChooseFileThen(*module, true, "wav", "", [](const std::string&) {}, {});
  EXPECT_EQ(Chooser().Folder(), platform::os::ToNativePath(ModuleRegistry::Instance().GetDefaultFolder("wav")))
      << "each type its own";
}

TEST_F(FileChoiceTest, ASavedBankLoadsBackThroughTheChooser) {
  module->OnMenuCommand(view_kind::kStructure, menu_command::kSaveBank);
  FileChooser& save = Chooser();
  EXPECT_EQ(save.GetWindowText(), "Save As");
  EXPECT_EQ(save.TypeBox().GetLBText(0), "VST Bank (*.fxb)");
  // There is no file "bank" yet, so the name gets the default extension; the test after this one
  // covers a name that exists.
  Type(folder.Path() + "bank");
  screen->Pump();
  ASSERT_TRUE(std::filesystem::exists(folder.Path() + "bank.fxb")) << "the default extension";
  EXPECT_EQ(module->loads, 0);

  module->OnMenuCommand(view_kind::kStructure, menu_command::kLoadBank);
  FileChooser& load = Chooser();
  EXPECT_EQ(load.GetWindowText(), "Open");
  EXPECT_EQ(load.Folder(), folder.Path()) << "where the last bank went";
  const Rows rows = ChooserRows(load);
  const auto bank = std::find(rows.begin(), rows.end(), "bank.fxb");
  ASSERT_NE(bank, rows.end());
  // The position in the rows equals the row number in the list, because the rows include the
  // parent entry and the folders.
  ui_test::DoubleClickRow(*screen, load, static_cast<int>(bank - rows.begin()));
  screen->Pump();
  // The four bytes of the chunk come back unchanged from the file, and OnProgramsLoaded ran once.
  EXPECT_EQ(module->received, module->chunk);
  EXPECT_EQ(module->loads, 1);
  EXPECT_TRUE(platform::os::CapturedMessages().empty());
}

// The program bar's Save Bank and Load Bank take the file the user names: a name without an
// extension is that file when there is one (asked before it is replaced), and only a name of no
// file gets ".fxb".
TEST_F(FileChoiceTest, AChosenNameWithoutAnExtensionIsTheFileSavedAndRead) {
  WriteFile(folder.Path() + "mybank", "old");
  // A decoy: if the extension were added although "mybank" exists, this file would be overwritten
  // or read instead.
  WriteFile(folder.Path() + "mybank.fxb", "another file");
  // Returns nothing, as ASSERT requires. A failed ASSERT leaves only this lambda, and the test
  // carries on after the call.
  const auto answer_yes = [this] {
    auto* question = dynamic_cast<platform::ui::QuestionDialog*>(screen->Get().TopModal());
    ASSERT_NE(question, nullptr);
    const auto* text = dynamic_cast<const platform::ui::StaticText*>(question->Children().front());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetWindowText(), "mybank already exists.\nDo you want to replace it?");
    screen->Key(platform::ui::VK_RETURN);
    screen->Pump();
  };
  module->OnMenuCommand(view_kind::kStructure, menu_command::kSaveBank);
  Type(folder.Path() + "mybank");
  answer_yes();
  screen->Pump();
  const std::string saved = ReadFile(folder.Path() + "mybank");
  // 160 bytes and the 4 of the chunk make 164, so nothing of the old content can be all that is
  // left.
  ASSERT_EQ(saved.size(), 160u + module->chunk.size());
  EXPECT_EQ(saved.substr(0, 4), "CcnK");
  EXPECT_EQ(ReadFile(folder.Path() + "mybank.fxb"), "another file") << "the other file is left alone";

  // Picked from the list of all files.
  module->OnMenuCommand(view_kind::kStructure, menu_command::kLoadBank);
  FileChooser& load = Chooser();
  load.TypeBox().SetFocus();
  // The bank filter hides a name without an extension, so the list is switched to all files before
  // the row is looked up.
  screen->Key(platform::ui::VK_DOWN);
  const Rows rows = ChooserRows(load);
  const auto picked = std::find(rows.begin(), rows.end(), "mybank");
  ASSERT_NE(picked, rows.end());
  ui_test::DoubleClickRow(*screen, load, static_cast<int>(picked - rows.begin()));
  screen->Pump();
  EXPECT_EQ(module->received, module->chunk) << "read from the file named";
  EXPECT_EQ(module->loads, 1);
  EXPECT_TRUE(platform::os::CapturedMessages().empty());

  module->OnMenuCommand(view_kind::kStructure, menu_command::kSaveBank);
  // Typed without a folder, the name lands in the temporary folder, where the last bank was
  // confirmed. Nothing exists under it, so no question comes up and one pump is enough.
  Type("fresh");
  screen->Pump();
  EXPECT_TRUE(std::filesystem::exists(folder.Path() + "fresh.fxb")) << "a name of no file gets the extension";
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "fresh"));
}

}  // namespace
}  // namespace app_test
