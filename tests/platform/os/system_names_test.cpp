// Names in the code page of texts and in the UTF-8 of the file system: each name of a path that is
// not UTF-8 is converted once on its way to the system, an old file under the code page's bytes
// still opens, and listings come back into the code page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/output_file.h"
#include "platform/os/paths.h"
#include "platform/os/system_names.h"
#include "temp_folder.h"

namespace {

using namespace platform::os;

TEST(SystemNames, ANameThatIsNotUtf8ComesFromTheCodePageAndListingsGoBack) {
  const struct {
    const char* text;  // in the code page, or bytes kept as they are
    const char* system;
  } cases[] = {
      {"plain.wav", "plain.wav"},
      {"caf\xE9.wav", "caf\xC3\xA9.wav"},
      {"B\xE4sse.fxb", "B\xC3\xA4sse.fxb"},
      {"\x80uro \x9C", "\xE2\x82\xACuro \xC5\x93"},  // the code page's own 0x80 to 0x9F
      {"\x81", "\xC2\x81"},                         // a byte it leaves unassigned keeps its value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SystemName(c.text), c.system) << c.text;
    EXPECT_EQ(SystemName(c.system), c.system) << "converted once: " << c.text;
    const bool spelled = std::string(c.text) != "\x81";
    EXPECT_EQ(ListedName(c.system), spelled ? c.text : c.system) << c.text;
  }
  // Listed names the code page cannot spell, or whose spelling would read as UTF-8, keep their
  // bytes; so do names that are not UTF-8.
  for (const char* kept : {"\xD0\x96.wav", "\xC3\x83\xC2\xA9", "caf\xE9.wav", "\xF0\x9F\x8E\xB9"}) {
    EXPECT_EQ(ListedName(kept), kept);
  }
  for (const char* broken : {"\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(IsValidUtf8(broken)) << broken;
  }
  // Each name of a path on its own: a UTF-8 folder is not converted again.
  EXPECT_EQ(SystemPath("/home/jos\xC3\xA9\\caf\xE9.wav"), "/home/jos\xC3\xA9/caf\xC3\xA9.wav");
  EXPECT_EQ(ListedPath("/home/jos\xC3\xA9\\caf\xE9.wav"), "/home/jos\xE9\\caf\xE9.wav");
}

TEST(SystemNames, FilesOtherProgramsNamedOpenByTheirCodePageNames) {
  TempFolder folder;
  const std::string at = folder.Path() + "/";
  folder.MakeFolder("Gr\xC3\xBCn");
  folder.Write("Gr\xC3\xBCn/caf\xC3\xA9.wav", "new");
  folder.Write("old\xE9.wav", "old");  // written under the code page's bytes before
  const std::string cafe = at + "Gr\xFCn\\caf\xE9.wav";
  EXPECT_TRUE(CanOpenForReading(cafe));
  EXPECT_TRUE(PathExists(cafe));
  EXPECT_NE(FileWriteTime(cafe), 0);
  EXPECT_TRUE(IsFolder(at + "Gr\xFCn"));
  const std::vector<std::uint8_t> bytes = ReadFileBytes(cafe, 10);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  EXPECT_EQ(LocateFile(at + "GR\xFCN/CAF\xE9.WAV"), at + "Gr\xFCn/caf\xE9.wav") << "ignoring case, listed";
  EXPECT_EQ(FindFileIgnoringCase(at + "Gr\xFCn", "CAF\xE9.wav"), at + "Gr\xFCn/caf\xE9.wav");
  const std::vector<std::uint8_t> old = ReadFileBytes(at + "old\xE9.wav", 10);
  EXPECT_EQ(std::string(old.begin(), old.end()), "old") << "the raw bytes when no converted name exists";

  std::vector<std::string> listed;
  for (const FolderEntry& entry : ListFolder(folder.Path(), 10).entries) listed.push_back(entry.name);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Gr\xFCn", "old\xE9.wav"}));
}

TEST(SystemNames, FilesMadeByCodePageNamesGetUtf8Names) {
  TempFolder folder;
  const std::string at = folder.Path() + "/";
  const std::vector<std::uint8_t> bank{1, 2, 3};
  ASSERT_TRUE(WriteFileReplacing(at + "B\xE4sse.fxb", bank, LinkAtPath::followed));
  OutputFile take;
  ASSERT_TRUE(take.Open(at + "tak\xE9.wav", OutputFile::kWrite | OutputFile::kCreate));
  EXPECT_EQ(take.Write("rec", 3), 3u);
  EXPECT_EQ(take.GetFilePath(), at + "tak\xE9.wav") << "messages keep the text's form";
  take.Close();
  EXPECT_EQ(folder.Read("B\xC3\xA4sse.fxb"), "\x01\x02\x03");
  EXPECT_EQ(folder.Read("tak\xC3\xA9.wav"), "rec");
  // Written again through the same name: the same file.
  ASSERT_TRUE(take.Open(at + "tak\xE9.wav", OutputFile::kWrite | OutputFile::kCreate));
  take.Close();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B\xC3\xA4sse.fxb", "tak\xC3\xA9.wav"}));
}

}  // namespace
