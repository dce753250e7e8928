// Command lines split by the Windows rules, and commands started through the launcher: literal
// words with no shell, the working folder given, the caller's own folder untouched, children
// reaped; argument vectors started as they are.
#include "platform/os/process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "support/started_commands.h"
#include "temp_folder.h"

namespace {

using Words = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  struct Case {
    const char* line;
    Words words;
  };
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"prog", {"prog"}},
      {"  prog  a\tb  ", {"prog", "a", "b"}},
      {R"(prog "b c" d;e $HOME)", {"prog", "b c", "d;e", "$HOME"}},
      {R"("C:\Program Files\x.exe" a)", {R"(C:\Program Files\x.exe)", "a"}},
      {R"(C:\dir\x.exe a\b)", {R"(C:\dir\x.exe)", R"(a\b)"}},
      {R"(p a\\\"b)", {"p", R"(a\"b)"}},        // 2n + 1 backslashes: n and a plain quote
      {R"(p "a\\" b)", {"p", R"(a\)", "b"}},    // 2n backslashes: n, and the quote closes
      {R"(p a\\\\b)", {"p", R"(a\\\\b)"}},       // not before a quote: plain
      {R"(p "a""b" c)", {"p", R"(a"b)", "c"}},  // "" inside quotes
      {R"(p a"b c"d)", {"p", "ab cd"}},
      {R"(p "" x)", {"p", "", "x"}},
      {R"(p "open)", {"p", "open"}},
      {R"("unclosed prog)", {"unclosed prog"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::os::SplitCommandLine(c.line), c.words) << c.line;
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

TEST(CommandRequest, StartsTheWordsLiterallyInItsFolderAndReapsTheChild) {
  TempFolder records;
  TempFolder work;
  engine_test::RecordCommandsIn(records.Path());
  const std::string before = CurrentFolder();
  {
    platform::os::CommandRequest request(work.Path());
    ASSERT_TRUE(request.Post(std::string(OV_ARGV_RECORDER) + R"( "b c" d;e $HOME)"));
    const auto commands = engine_test::WaitForCommands(records.Path(), 1);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].folder, work.Path());
    EXPECT_EQ(commands[0].words, (Words{"b c", "d;e", "$HOME"}));
  }
  EXPECT_EQ(CurrentFolder(), before);
  EXPECT_TRUE(engine_test::WaitUntilNoChildren());
}

// The command is a text, in code page 1252 ("\xE9" is an e acute); the program gets its words in
// UTF-8, as the system's names are, and a word in UTF-8 already as it is.
TEST(CommandRequest, GivesTheProgramItsWordsInUtf8) {
  TempFolder records;
  engine_test::RecordCommandsIn(records.Path());
  platform::os::CommandRequest request("/");
  ASSERT_TRUE(request.Post(std::string(OV_ARGV_RECORDER) + " caf\xE9.wav \"B\xE4sse\" gr\u00fcn"));
  const auto commands = engine_test::WaitForCommands(records.Path(), 1);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].words, (Words{"caf\u00e9.wav", "B\u00e4sse", "gr\u00fcn"}));
  EXPECT_TRUE(engine_test::WaitUntilNoChildren());
}

TEST(CommandRequest, RefusesATextLongerThanTheLimit) {
  platform::os::CommandRequest request("/");
  EXPECT_FALSE(request.Post(std::string(platform::os::CommandRequest::kMaxText + 1, 'x')));
}

TEST(ArgumentVector, StartsTheWordsAsTheyAreInTheCallersFolder) {
  TempFolder records;
  engine_test::RecordCommandsIn(records.Path());
  ASSERT_TRUE(platform::os::PostArgumentVector({OV_ARGV_RECORDER, "docs/a b.pdf", "\"q\" \\x", "", "$HOME;"}));
  const auto commands = engine_test::WaitForCommands(records.Path(), 1);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].folder, CurrentFolder());
  EXPECT_EQ(commands[0].words, (Words{"docs/a b.pdf", "\"q\" \\x", "", "$HOME;"}));
  EXPECT_TRUE(engine_test::WaitUntilNoChildren());
}

TEST(ArgumentVector, RefusesNoWordsAndAWordWithANulByte) {
  EXPECT_FALSE(platform::os::PostArgumentVector({}));
  EXPECT_FALSE(platform::os::PostArgumentVector({"true", std::string("a\0b", 3)}));
}

}  // namespace
