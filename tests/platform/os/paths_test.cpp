/*
 * Checks the handling of stored paths, which may use backslashes, drive letters and another case
 * than the disk does. The first tests work on text alone: classifying, splitting, converting and
 * comparing. The later ones build folders on disk and look files up, first by exact spelling and
 * then ignoring case, with nullopt when no file matches. They need a file system that tells names
 * apart by case, since some names differ in nothing else.
 */
#include "platform/os/paths.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/os/temp_folder.h"

namespace platform::os {
namespace {

TEST(PathsTest, AbsolutePathsStartWithASeparatorOrADriveLetter) {
  const struct {
    const char* path;
    bool absolute;
  } cases[] = {
      {"/usr/lib", true}, {"\\Samples\\x.wav", true}, {"C:\\Samples", true}, {"d:", true},
      {"z:/x", true},     {"Samples\\x.wav", false},  {"x/y", false},        {"1:\\x", false},
      {":x", false},      {"", false},
  };
  // A drive needs an ASCII letter before the colon, so "1:\x" is relative, while "d:" alone is
  // enough.
  for (const auto& c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
}

TEST(PathsTest, NamesInsideAFolderAndBareNames) {
  const struct {
    std::string_view name;
    bool inside, bare;
  } cases[] = {
      {"knob.png", true, true},       {"parts\\knob", true, false}, {"parts/knob", true, false},
      {"", true, false},              {"..", false, false},         {"parts\\..\\..\\x", false, false},
      {"a..b", false, false},         {"/etc/x", false, false},     {"\\x", false, false},
      {"C:\\x", false, false},        {"c:x", false, false},        {"ab:c", true, true},
      {{"a\0b", 3}, false, false},
  };
  for (const auto& c : cases) {
    // Two dots in a row are refused anywhere, even in the harmless "a..b". A colon counts as a
    // drive only after a single letter, so "ab:c" passes and "c:x" does not. The name with a NUL
    // byte is given its length, 3, because a plain literal would end at the NUL.
    EXPECT_EQ(IsNameInsideFolder(c.name), c.inside) << c.name;
    EXPECT_EQ(IsBareFileName(c.name), c.bare) << c.name;
  }
}

TEST(PathsTest, FileAndFolderPartsSplitAtTheLastSeparatorOfEitherKind) {
  const struct {
    const char* path;
    const char* folder;
    const char* file;
  } cases[] = {
      {"a\\b/c.txt", "a\\b/", "c.txt"},
      {"a/b\\c.txt", "a/b\\", "c.txt"},
      {"c.txt", "", "c.txt"},
      {"dir/", "dir/", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // The folder keeps its final separator, so folder and file name joined give the path again.
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNamePart(c.path), c.file) << c.path;
  }
}

TEST(PathsTest, TheExtensionIsTheFileNamesAfterItsLastDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.SF2", "SF2"}, {"a.b.fxb", "fxb"}, {"dir.x/name", ""}, {"x\\.hidden", ""}, {"name.", ""}, {"", ""},
  };
  // A dot in a folder's name does not count, and neither does one that begins the file name:
  // ".hidden" has no extension.
  for (const auto& [path, extension] : cases) EXPECT_EQ(ExtensionPart(path), extension) << path;
}

TEST(PathsTest, NativePathsUseSlashesAndKeepTheCase) {
  EXPECT_EQ(ToNativePath("C:\\Program Files\\Orvanta\\Pad.DAT"), "C:/Program Files/Orvanta/Pad.DAT");
  EXPECT_EQ(ToNativePath("/home/User/x"), "/home/User/x");
}

TEST(PathsTest, CaseIsIgnoredForAsciiLettersOnly) {
  EXPECT_TRUE(EqualsIgnoringCase("Sample.WAV", "sample.wav"));
  EXPECT_FALSE(EqualsIgnoringCase("sample.wav", "sample.wa"));
  // The second bytes, 0xA9 and 0x89, differ by 0x20 just as the two cases of an ASCII letter do,
  // so folding every byte that way would wrongly make them equal.
  EXPECT_FALSE(EqualsIgnoringCase("\xC3\xA9", "\xC3\x89"));  // é and É
  EXPECT_FALSE(EqualsIgnoringCase("[", "{"));                // 0x5B and 0x7B differ by 0x20 too
}

TEST(PathsTest, FindsAFileWhoseNameDiffersOnlyInCase) {
  const TempFolder folder;
  const std::string sample = folder.Write("Sample.WAV", "x");
  // The result carries the spelling on disk, not the one asked for, so that it can be opened.
  EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "sample.wav"), sample);
  // The folder may be given in stored form, with backslashes and a final separator.
  EXPECT_EQ(FindFileIgnoringCase(folder.Path() + "\\", "SAMPLE.wav"), sample);
  EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "sample.wa"), std::nullopt);
  EXPECT_EQ(FindFileIgnoringCase(folder.Path() + "/missing", "sample.wav"), std::nullopt);
  // An empty name must not come back as the folder itself.
  EXPECT_EQ(FindFileIgnoringCase(folder.Path(), ""), std::nullopt);
}

TEST(PathsTest, PrefersTheExactSpellingThenByteOrderAndSkipsFolders) {
  const TempFolder folder;
  const std::string upper = folder.Write("A.txt", "1");
  const std::string lower = folder.Write("a.txt", "2");
  folder.MakeFolder("Data");
  EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "a.txt"), lower);
  // Neither file is spelled "A.TXT" and both match it ignoring case; "A.txt" wins because 'A'
  // (0x41) sorts before 'a' (0x61).
  EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "A.TXT"), upper);
  EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "data"), std::nullopt);
}

TEST(PathsTest, LocatesAFileAsWrittenOrIgnoringCase) {
  const TempFolder folder;
  const std::string sample = folder.Write("Kick.wav", "x");
  EXPECT_EQ(LocateFile(sample), sample);
  EXPECT_EQ(LocateFile(folder.Path() + "\\KICK.WAV"), sample);
  EXPECT_EQ(LocateFile(folder.Path() + "/snare.wav"), std::nullopt);
  EXPECT_EQ(LocateFile(folder.Path()), std::nullopt);  // a folder is no file
}

TEST(PathsTest, LocatesAFileWhoseFoldersDifferInCase) {
  const TempFolder folder;
  folder.MakeFolder("samples");
  folder.MakeFolder("samples/Drums");
  const std::string kick = folder.Write("samples/Drums/Kick.wav", "1");
  // The exact spelling of a folder wins over one that differs only in case.
  folder.MakeFolder("Samples");
  folder.MakeFolder("Samples/drums");
  const std::string exact = folder.Write("Samples/drums/kick.wav", "2");
  const struct {
    std::string stored;
    std::optional<std::string> found;
  } cases[] = {
      {"\\samples\\drums\\KICK.WAV", kick},
      {"\\SAMPLES\\DRUMS\\kick.wav", exact},
      {"\\samples\\drums\\snare.wav", std::nullopt},
      {"\\sampled\\drums\\kick.wav", std::nullopt},
      {"\\samples\\Drums\\Kick.wav\\x", std::nullopt},
  };
  // Each folder on the way is chosen by the same rule. "samples" exists as written, so the first
  // case goes through "samples/Drums" to Kick.wav. "SAMPLES" does not, and "Samples" sorts before
  // "samples", so the second case ends at the other file. In the last case a file stands where a
  // folder is needed, and nothing is found.
  for (const auto& c : cases) EXPECT_EQ(LocateFile(folder.Path() + c.stored), c.found) << c.stored;
  // A relative name is looked up from the current folder.
  const std::string current = CurrentFolder();
  // The current folder belongs to the whole process, so it is put back below. Only EXPECT checks
  // stand in between: a failed ASSERT would return from the test and leave later tests in this
  // folder.
  ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
  // A relative name gives a relative result, with no folder put in front.
  EXPECT_EQ(LocateFile("SAMPLES\\Drums\\kick.WAV"), "Samples/drums/kick.wav");
  EXPECT_EQ(LocateFile("samples\\DRUMS\\Kick.wav"), "samples/Drums/Kick.wav");
  ASSERT_EQ(::chdir(current.c_str()), 0);
}

}  // namespace
}  // namespace platform::os
