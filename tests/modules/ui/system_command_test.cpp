// "System Command2" handing a file to the desktop, with the argv recorder first on PATH as
// xdg-open and lp: which verb starts what, the names it refuses, and no start while a
// document or a paste is read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui_patch.h"
#include "modules/ui/ui_system_command.h"
#include "platform/os/paths.h"
#include "platform/os/temp_folder.h"
#include "support/started_commands.h"

namespace gui_side_test {
namespace {

using Words = std::vector<std::string>;

TEST(SystemCommandWords, VerbsAndNames) {
  const std::string longest(ui_system_command::kMaxFileName, 'x');
  TempFolder folder;
  struct Case {
    std::string verb;
    std::string file;
    Words words;
  };
  const std::vector<Case> cases = {
      {"", "docs/a b.pdf", {"xdg-open", "docs/a b.pdf"}},
      {"open", "a;b $HOME", {"xdg-open", "a;b $HOME"}},
      {"edit", "notes.txt", {"xdg-open", "notes.txt"}},
      {"print", "notes.txt", {"lp", "notes.txt"}},
      {"explore", folder.Path(), {"xdg-open", folder.Path()}},
      {"explore", folder.Write("file.txt", "x"), {}},
      {"find", "notes.txt", {}},
      {"properties", "notes.txt", {}},
      {"open", "-rf", {"xdg-open", "./-rf"}},
      {"print", "--help", {"lp", "./--help"}},
      {"open", "", {}},
      {"open", std::string("a\0b", 3), {}},
      {"open", longest, {"xdg-open", longest}},
      {"open", longest + "x", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui_system_command::DesktopCommand(c.verb, c.file), c.words) << c.verb << " " << c.file.substr(0, 40);
  }
}

// The recorder under the names of the desktop's programs, first on PATH, recording into a
// folder of its own.
class SystemCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"xdg-open", "lp"}) {
      std::filesystem::create_symlink(OV_ARGV_RECORDER, programs_.Path() + "/" + name);
    }
    const char* path = std::getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    ::setenv("PATH", (programs_.Path() + ":" + saved_path_).c_str(), 1);
    engine_test::RecordCommandsIn(records_.Path());
  }
  void TearDown() override {
    EXPECT_TRUE(engine_test::WaitUntilNoChildren());
    ::setenv("PATH", saved_path_.c_str(), 1);
  }

  // What started, once the count is there and every child is gone (so that a start that should
  // not have been would be there too).
  std::vector<engine_test::StartedCommand> Started(std::size_t count) const {
    engine_test::WaitForCommands(records_.Path(), count);
    EXPECT_TRUE(engine_test::WaitUntilNoChildren());
    return engine_test::WaitForCommands(records_.Path(), count);
  }

  static void Release(CUG& command) {
    GuiPatch::Set(command, "Trigger", "1");
    GuiPatch::Set(command, "Trigger", "0");
  }

  TempFolder programs_;
  TempFolder records_;
  std::string saved_path_;
};

// What should start nothing comes first: the launcher starts in order, so by the time the
// last start is recorded and every child is gone, an earlier one would be recorded too.
TEST_F(SystemCommandTest, AReleaseOpensOrPrintsTheFileAsGivenInTheHostsFolder) {
  GuiPatch patch;
  CUG& command = patch.Add("System Command2");
  GuiPatch::Set(command, "Filename", "docs/a b.pdf");
  for (const char* verb : {"3", "6"}) {
    GuiPatch::Set(command, "Command", verb);
    Release(command);
  }
  GuiPatch::Set(command, "Command", "4");
  GuiPatch::Set(command, "Trigger", "1");  // a rise starts nothing
  GuiPatch::Set(command, "Trigger", "0");
  const auto opened = Started(1);
  ASSERT_EQ(opened.size(), 1u) << "\"find\" and \"properties\" start nothing";
  EXPECT_EQ(opened[0].program, "xdg-open");
  EXPECT_EQ(opened[0].words, Words{"docs/a b.pdf"});
  EXPECT_EQ(opened[0].folder, platform::os::CurrentFolder());

  GuiPatch::Set(command, "Command", "5");
  Release(command);
  const auto both = Started(2);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(both[0].program == "lp" || both[1].program == "lp");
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
