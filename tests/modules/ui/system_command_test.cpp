// "System Command2" handing a file to the desktop, with the argv recorder standing in for
// xdg-open, lp and the bus tools on PATH: which verb starts what, what follows when the file
// manager is not there, the names it refuses, and no start while a document or a paste is read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui_patch.h"
#include "modules/ui/ui_system_command.h"
#include "platform/os/messages.h"
#include "platform/os/paths.h"
#include "platform/os/temp_folder.h"
#include "support/started_commands.h"

namespace gui_side_test {
namespace {

using Words = std::vector<std::string>;
using Request = ui_system_command::DesktopRequest;

// The file manager's method for the URI through gdbus, then dbus-send.
std::vector<Words> FileManager(const std::string& method, const std::string& uri) {
  const std::string member = "org.freedesktop.FileManager1." + method;
  return {{"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1", "--object-path",
           "/org/freedesktop/FileManager1", "--method", member, "['" + uri + "']", "''"},
          {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
           "/org/freedesktop/FileManager1", member, "array:string:" + uri, "string:"}};
}

std::vector<Words> Then(std::vector<Words> tries, Words last) {
  tries.push_back(std::move(last));
  return tries;
}

TEST(SystemCommandWords, VerbsAndNames) {
  const std::string longest(ui_system_command::kMaxFileName, 'x');
  TempFolder folder;
  const std::string file = folder.Write("a b,'c'.txt", "x");
  const std::string fileUri = "file://" + folder.Path() + "/a%20b%2C%27c%27.txt";
  const std::string here = "file://" + platform::os::CurrentFolder();
  // Texts are code page 1252 ("\xE9" is an e acute); files have UTF-8 names, but one that an
  // earlier version made from the code page's bytes is still named by them.
  const std::string cafe = folder.Write("caf\u00e9.txt", "x");
  const std::string old = folder.Write("old\xE9.txt", "x");
  struct Case {
    std::string verb;
    std::string file;
    Request request;
  };
  const std::vector<Case> cases = {
      {"", "docs/a b.pdf", {{{"xdg-open", "docs/a b.pdf"}}, ""}},
      {"open", "a;b $HOME", {{{"xdg-open", "a;b $HOME"}}, ""}},
      {"edit", "notes.txt", {{{"xdg-open", "notes.txt"}}, ""}},
      {"print", "notes.txt", {{{"lp", "notes.txt"}}, ""}},
      {"explore", folder.Path(), {{{"xdg-open", folder.Path()}}, ""}},
      {"explore", file, {Then(FileManager("ShowItems", fileUri), {"xdg-open", folder.Path() + "/"}), ""}},
      {"find", file, {Then(FileManager("ShowItems", fileUri), {"xdg-open", folder.Path() + "/"}), ""}},
      {"find", folder.Path() + "/",
       {Then(FileManager("ShowItems", "file://" + folder.Path() + "/"), {"xdg-open", std::filesystem::path(folder.Path()).parent_path().string() + "/"}), ""}},
      {"properties", file, {FileManager("ShowItemProperties", fileUri), "Can't show the properties of " + file}},
      {"find", "docs\\\u00e9.txt", {Then(FileManager("ShowItems", here + "/docs/%C3%A9.txt"), {"xdg-open", "docs/"}), ""}},
      {"find", "docs\\\xE9.txt", {Then(FileManager("ShowItems", here + "/docs/%C3%A9.txt"), {"xdg-open", "docs/"}), ""}},
      {"open", "docs\\a b.pdf", {{{"xdg-open", "docs/a b.pdf"}}, ""}},
      {"open", folder.Path() + "\\caf\xE9.txt", {{{"xdg-open", cafe}}, ""}},
      {"print", "caf\xE9.txt", {{{"lp", "caf\u00e9.txt"}}, ""}},
      {"open", folder.Path() + "/old\xE9.txt", {{{"xdg-open", old}}, ""}},
      {"find", "notes.txt", {Then(FileManager("ShowItems", here + "/notes.txt"), {"xdg-open", "."}), ""}},
      {"find", "-x/-y", {Then(FileManager("ShowItems", here + "/-x/-y"), {"xdg-open", "./-x/"}), ""}},
      {"open", "-rf", {{{"xdg-open", "./-rf"}}, ""}},
      {"print", "--help", {{{"lp", "./--help"}}, ""}},
      {"nonsense", "notes.txt", {}},
      {"properties", "", {}},
      {"find", std::string("a\0b", 3), {}},
      {"open", longest, {{{"xdg-open", longest}}, ""}},
      {"properties", longest + "x", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb + " " + c.file.substr(0, 40));
    const Request request = ui_system_command::DesktopCommand(c.verb, c.file);
    EXPECT_EQ(request.tries, c.request.tries);
    EXPECT_EQ(request.failure, c.request.failure);
  }
}

// The recorder under the names of the desktop's programs, the only ones on PATH (the real bus
// tools would reach a real desktop), recording into a folder of its own.
class SystemCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    UsePrograms({"xdg-open", "lp"});
    engine_test::RecordCommandsIn(records_->Path());
    platform::os::ClearCapturedMessages();
  }
  void TearDown() override {
    EXPECT_TRUE(engine_test::WaitUntilNoChildren());
    engine_test::RecordersFail(false);
    ::setenv("PATH", saved_path_.c_str(), 1);
  }

  void UsePrograms(const Words& names) {
    programs_ = std::make_unique<TempFolder>();
    for (const std::string& name : names) std::filesystem::create_symlink(OV_ARGV_RECORDER, programs_->Path() + "/" + name);
    ::setenv("PATH", programs_->Path().c_str(), 1);
  }
  void NewRecords() {
    records_ = std::make_unique<TempFolder>();
    engine_test::RecordCommandsIn(records_->Path());
  }

  // What started, once the count is there and every child is gone (so that a start that should
  // not have been would be there too).
  std::vector<engine_test::StartedCommand> Started(std::size_t count) const {
    engine_test::WaitForCommands(records_->Path(), count);
    EXPECT_TRUE(engine_test::WaitUntilNoChildren());
    return engine_test::WaitForCommands(records_->Path(), count);
  }

  static void Release(CUG& command) {
    GuiPatch::Set(command, "Trigger", "1");
    GuiPatch::Set(command, "Trigger", "0");
  }

  std::unique_ptr<TempFolder> programs_;
  std::unique_ptr<TempFolder> records_ = std::make_unique<TempFolder>();
  std::string saved_path_;
};

// What should start nothing comes first: the launcher starts in order, so by the time the
// last start is recorded and every child is gone, an earlier one would be recorded too.
TEST_F(SystemCommandTest, AReleaseOpensOrPrintsTheFileAsGivenInTheHostsFolder) {
  GuiPatch patch;
  CUG& command = patch.Add("System Command2");
  GuiPatch::Set(command, "Command", "4");
  Release(command);  // no file name
  GuiPatch::Set(command, "Filename", "docs/a b.pdf");
  GuiPatch::Set(command, "Trigger", "1");  // a rise starts nothing
  GuiPatch::Set(command, "Trigger", "0");
  const auto opened = Started(1);
  ASSERT_EQ(opened.size(), 1u) << "neither the empty name nor the rise starts anything";
  EXPECT_EQ(opened[0].program, "xdg-open");
  EXPECT_EQ(opened[0].words, Words{"docs/a b.pdf"});
  EXPECT_EQ(opened[0].folder, platform::os::CurrentFolder());

  GuiPatch::Set(command, "Command", "5");
  Release(command);
  const auto both = Started(2);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(both[0].program == "lp" || both[1].program == "lp");
}

// The verbs that ask the file manager, with the bus tools on PATH or not and the service there
// or not (without it both tools fail): what starts, in any order, and the messages shown.
TEST_F(SystemCommandTest, TheFileManagerIsAskedAndWithoutItTheFolderOpensOrOneMessageSays) {
  const TempFolder items;
  const std::string file = items.Write("a b.txt", "x");
  const std::string folder = items.Path() + "/";
  const std::vector<Words> showItems = FileManager("ShowItems", "file://" + items.Path() + "/a%20b.txt");
  const std::vector<Words> properties = FileManager("ShowItemProperties", "file://" + items.Path() + "/a%20b.txt");
  const std::string noProperties = "Can't show the properties of " + file;
  const Words all = {"xdg-open", "gdbus", "dbus-send"};
  struct Case {
    const char* what;
    const char* command;
    Words programs;
    bool serviceMissing;
    std::vector<Words> started;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"explore, answered", "2", all, false, {showItems[0]}, {}},
      {"find, answered through dbus-send", "3", {"xdg-open", "dbus-send"}, false, {showItems[1]}, {}},
      {"find, no service", "3", all, true, Then(showItems, {"xdg-open", folder}), {}},
      {"explore, no bus tool", "2", {"xdg-open"}, false, {{"xdg-open", folder}}, {}},
      {"properties, answered", "6", all, false, {properties[0]}, {}},
      {"properties, no service", "6", all, true, properties, {noProperties}},
      {"properties, no bus tool", "6", {"xdg-open"}, false, {}, {noProperties}},
  };
  GuiPatch patch;
  CUG& command = patch.Add("System Command2");
  GuiPatch::Set(command, "Filename", file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UsePrograms(c.programs);
    NewRecords();
    engine_test::RecordersFail(c.serviceMissing);
    platform::os::ClearCapturedMessages();
    GuiPatch::Set(command, "Command", c.command);
    Release(command);
    std::vector<Words> started;
    for (const engine_test::StartedCommand& record : Started(c.started.size())) {
      Words words{record.program};
      words.insert(words.end(), record.words.begin(), record.words.end());
      started.push_back(words);
    }
    std::vector<Words> expected = c.started;
    std::ranges::sort(started);
    std::ranges::sort(expected);
    EXPECT_EQ(started, expected);
    EXPECT_TRUE(engine_test::WaitUntil([&] { return platform::os::CapturedMessages().size() >= c.messages.size(); }));
    std::vector<std::string> shown;
    for (const platform::os::Message& message : platform::os::CapturedMessages()) shown.push_back(message.text);
    EXPECT_EQ(shown, c.messages);
  }
}

TEST_F(SystemCommandTest, ATriggerSettlingWhileADocumentOrAPasteIsReadStartsNothing) {
  // A stored "1" on a trigger linked to a false output. The command is read first, so the
  // output's value reaches the trigger when the other module is told it was loaded: a fall.
  ReadBack project;
  CUG& command = project.Add("System Command2");
  CUG& toBool = project.Add("Float To Bool");
  GuiPatch::Set(command, "Command", "4");
  GuiPatch::Set(command, "Filename", "docs/a b.pdf");
  GuiPatch::Set(command, "Trigger", "1");
  GuiPatch::Link(toBool, "Out", command, "Trigger");
  GuiPatch::Feature<FloatValue>(toBool, "In").SetValueNoNotify(0.0f);
  // The same through the clipboard.
  toBool.SetSelected(true, false);
  command.SetSelected(true, false);
  ASSERT_TRUE(project.Root().CopySelection());
  project.Root().Paste(-1, -1, view_kind::kStructure);

  CUG& loaded = ReadBack::Find(project.Read(), "Float To Bool");
  GuiPatch::Set(loaded, "In", "5");
  GuiPatch::Set(loaded, "In", "0");
  const auto started = Started(1);
  ASSERT_EQ(started.size(), 1u) << "only the later release";
  EXPECT_EQ(started[0].words, Words{"docs/a b.pdf"});
}

}  // namespace
}  // namespace gui_side_test
