/*
 * Tests reading, writing and listing of files against a real temporary folder, made afresh for
 * each test. Reading reports failure by an exception that carries a cause, while opening for
 * writing, replacing and listing report it through their results. A rule shared by reading and
 * writing is that only regular files count as data, so FIFOs, devices and folders are set up on
 * purpose and must be turned down without blocking.
 */
#include "platform/os/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/os/temp_folder.h"
#include "support/numbered_name.h"

namespace platform::os {
namespace {

TEST(FilesTest, ReadsAWholeFileByteForByte) {
  const TempFolder folder;
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  const std::string contents("a\0b\xFF", 4);
  const std::string path = folder.Write("data.bin", contents);
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path, 100);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), contents);
  // Stored paths may use backslashes.
  EXPECT_EQ(ReadFileBytes(folder.Path() + "\\data.bin", 100), bytes);
  // A limit of 0 still admits an empty file, since only contents beyond the limit are too large.
  EXPECT_TRUE(ReadFileBytes(folder.Write("empty", ""), 0).empty());
}

TEST(FilesTest, RaisesTheFileErrorWithItsCause) {
  const TempFolder folder;
  // The limit is the largest size accepted: 5 bytes against a limit of 4 is too large. A folder
  // exists but is reported as access denied, not as missing.
  const struct {
    std::string path;
    std::size_t maxBytes;
    FileException::Cause cause;
  } cases[] = {
      {folder.Path() + "/missing", 100, FileException::Cause::fileNotFound},
      {folder.Path(), 100, FileException::Cause::accessDenied},
      {folder.Write("big", "12345"), 4, FileException::Cause::tooLarge},
  };
  for (const auto& c : cases) {
    try {
      ReadFileBytes(c.path, c.maxBytes);
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const FileException& error) {
      EXPECT_EQ(error.GetCause(), c.cause) << c.path;
      // The error carries the path just as the caller gave it.
      EXPECT_EQ(error.GetPath(), c.path);
    }
  }
}

TEST(FilesTest, OnlyFilesThatOpenCanBeRead) {
  const TempFolder folder;
  EXPECT_TRUE(CanOpenForReading(folder.Write("x", "1")));
  EXPECT_FALSE(CanOpenForReading(folder.Path()));
  EXPECT_FALSE(CanOpenForReading(folder.Path() + "/missing"));
  EXPECT_FALSE(CanOpenForReading(""));
}

// A FIFO without a writer would hold an open for reading forever; a device is no data file.
TEST(FilesTest, NothingButARegularFileIsOpenedAsData) {
  const TempFolder folder;
  const std::string fifo = folder.Path() + "/Kick.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/null")}) {
    EXPECT_FALSE(CanOpenForReading(path)) << path;
    try {
      ReadFileBytes(path, 100);
      ADD_FAILURE() << "no error for " << path;
    } catch (const FileException& error) {
      // The path does exist, but a name that is no regular file is reported as if there were no
      // file.
      EXPECT_EQ(error.GetCause(), FileException::Cause::fileNotFound) << path;
    }
  }
}

// Every name that is not a regular file, each as a saved file meets it: a FIFO (a reader holds
// it open, so that a writer's open would not wait), a device (through a link, so that a writer
// that replaces what it finds only ever replaces the link), a folder.
struct NotAFile {
  const char* what;
  std::string path;
};
// Hands the FIFO's reading end back through reader, and the caller must close it once its checks
// are done. The checks inside are EXPECT because ASSERT can only be used in functions that return
// void.
std::vector<NotAFile> NamesOfOtherKinds(const TempFolder& folder, int& reader) {
  const std::string fifo = folder.Path() + "/take.fxb";
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Without O_NONBLOCK this open would itself wait for a writer that never comes.
  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // Writes to /dev/full fail for lack of space, so nothing can be stored even if the device were
  // opened.
  std::filesystem::create_symlink("/dev/full", folder.Path() + "/device.fxb");
  return {{"a FIFO", fifo}, {"a device", folder.Path() + "/device.fxb"}, {"a folder", folder.MakeFolder("folder.fxb")}};
}

TEST(FilesTest, OnlyRegularFilesOpenForWriting) {
  const TempFolder folder;
  int reader = -1;
  for (const NotAFile& other : NamesOfOtherKinds(folder, reader)) {
    // The flag selects between opening what exists and making a new file; neither may accept these
    // names.
    EXPECT_EQ(OpenRegularFileForWriting(other.path, false), -1) << other.what;
    EXPECT_EQ(OpenRegularFileForWriting(other.path, true), -1) << other.what;
  }
  ::close(reader);
  const std::string missing = folder.Path() + "/new.bin";
  EXPECT_EQ(OpenRegularFileForWriting(missing, false), -1);
  // errno has to be read straight after the failed open, before another call can overwrite it.
  // ENOENT tells a missing file from a refused one.
  EXPECT_EQ(errno, ENOENT);
  const int made = OpenRegularFileForWriting(missing, true);
  ASSERT_GE(made, 0);
  EXPECT_EQ(::write(made, "new", 3), 3) << "writes that wait, not refused as would-block";
  ::close(made);
  EXPECT_EQ(OpenRegularFileForWriting(missing, true), -1) << "made new only";
  const int existing = OpenRegularFileForWriting(missing, false);
  ASSERT_GE(existing, 0);
  ::close(existing);
  // The second open must not truncate, so the three bytes from the first one are still there.
  EXPECT_EQ(folder.Read("new.bin"), "new") << "never emptied";
}

// The save-beside-and-rename: a followed link's target is replaced and the link stays, a link
// that outside data meets is replaced itself, the old mode is kept, a new file gets the default
// mode, and what is no regular file is refused untouched.
TEST(FilesTest, WritingAFileReplacesTheLinksTargetWithItsMode) {
  const TempFolder folder;
  const std::vector<std::uint8_t> bytes{'n', 'e', 'w'};
  const std::string target = folder.Write("bank.fxb", "old");
  ::chmod(target.c_str(), 0640);
  // link2 leads to link, which leads to bank.fxb, so a write has to follow more than one step. The
  // target here is a relative name, which counts from the link's own folder, not from the working
  // directory.
  std::filesystem::create_symlink("bank.fxb", folder.Path() + "/link.fxb");
  std::filesystem::create_symlink(folder.Path() + "/link.fxb", folder.Path() + "/link2.fxb");
  std::filesystem::create_symlink("later.fxb", folder.Path() + "/dangling.fxb");
  std::filesystem::create_symlink("loop.fxb", folder.Path() + "/loop.fxb");
  // stat follows links, so this gives the mode of the final target. The mask drops the file type
  // bits, and 0 stands for a file that cannot be examined.
  const auto mode = [](const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
  };
  for (const char* name : {"link2.fxb", "link.fxb", "bank.fxb"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteFileReplacing(folder.Path() + "/" + name, bytes, LinkAtPath::followed));
    EXPECT_EQ(folder.Read("bank.fxb"), "new");
    EXPECT_EQ(mode(target), 0640u) << "a private file stays private";
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() + "/link.fxb"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() + "/link2.fxb"));
    // Putting the old contents back makes the next round prove its own write; after the last round
    // it also leaves "old" for the check on replaced.fxb's target.
    folder.Write("bank.fxb", "old");
  }
  ASSERT_TRUE(WriteFileReplacing(folder.Path() + "/dangling.fxb", bytes, LinkAtPath::followed));
  EXPECT_EQ(folder.Read("later.fxb"), "new") << "the target a link names is made";
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() + "/dangling.fxb"));
  // umask can only be read by setting it, so the old value is put back at once. With a mask of 022
  // the new file's mode would be 0644.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(mode(folder.Path() + "/later.fxb"), 0666u & ~mask);
  EXPECT_FALSE(WriteFileReplacing(folder.Path() + "/loop.fxb", bytes, LinkAtPath::followed)) << "a link that never ends";
  std::filesystem::create_symlink("bank.fxb", folder.Path() + "/replaced.fxb");
  const std::vector<std::uint8_t> own{'o', 'w', 'n'};
  ASSERT_TRUE(WriteFileReplacing(folder.Path() + "/replaced.fxb", own, LinkAtPath::replaced));
  EXPECT_FALSE(std::filesystem::is_symlink(folder.Path() + "/replaced.fxb"));
  EXPECT_EQ(folder.Read("replaced.fxb"), "own");
  EXPECT_EQ(folder.Read("bank.fxb"), "old") << "the target of a replaced link is left alone";

  int reader = -1;
  for (const NotAFile& other : NamesOfOtherKinds(folder, reader)) {
    EXPECT_FALSE(WriteFileReplacing(other.path, bytes, LinkAtPath::followed)) << other.what;
    // device.fxb is a link, so in replaced mode the link itself would be exchanged for a regular
    // file and the write would succeed; only the FIFO and the folder must be refused there.
    if (other.path.find("device") == std::string::npos) {
      EXPECT_FALSE(WriteFileReplacing(other.path, bytes, LinkAtPath::replaced)) << other.what;
    }
  }
  ::close(reader);
  // lstat looks at the name itself and does not open the FIFO.
  struct stat info {};
  EXPECT_TRUE(::lstat((folder.Path() + "/take.fxb").c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) << "left as it is";
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "/folder.fxb"));
  std::vector<std::string> names;
  // The full list of names would reveal a temporary file left behind by a successful or a refused
  // write. It is sorted because a directory is read in no particular order.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"bank.fxb", "dangling.fxb", "device.fxb", "folder.fxb", "later.fxb",
                                             "link.fxb", "link2.fxb", "loop.fxb", "replaced.fxb", "take.fxb"}))
      << "nothing left beside them";
}

// Turns a listing into sorted names with folders in brackets, so that two listings compare equal
// whatever order the entries came in.
std::vector<std::string> Described(FolderListing listing) {
  std::vector<std::string> names;
  for (const FolderEntry& entry : listing.entries) names.push_back(entry.folder ? "[" + entry.name + "]" : entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FilesTest, ListsAFolderWithItsSubfoldersMarked) {
  const TempFolder folder;
  folder.Write("a.sf2", "");
  folder.Write(std::string("odd\x01\xE9", 5), "");
  folder.MakeFolder("sub");
  std::filesystem::create_directory_symlink(folder.Path() + "/sub", folder.Path() + "/link");
  // The target does not exist, so this link cannot count as a folder and is expected as a plain
  // name.
  std::filesystem::create_symlink(folder.Path() + "/gone", folder.Path() + "/dangling");
  const FolderListing listing = ListFolder(folder.Path(), 100);
  EXPECT_FALSE(listing.cut);
  EXPECT_EQ(Described(listing),
            (std::vector<std::string>{"[link]", "[sub]", "a.sf2", "dangling", std::string("odd\x01\xE9", 5)}))
      << "a link counts as what it points to, names keep their bytes";
  EXPECT_EQ(Described(ListFolder(folder.Path() + "\\", 100)), Described(listing)) << "either separator";
}

TEST(FilesTest, AFolderListingIsBounded) {
  const TempFolder folder;
  for (int i = 0; i < 5; ++i) folder.Write(NumberedName("f", i), "");
  const FolderListing cut = ListFolder(folder.Path(), 3);
  EXPECT_EQ(cut.entries.size(), 3u);
  // Reaching the limit alone does not mean cut: five files with a limit of 3 are cut, while with a
  // limit of 5 they are whole, so the mark depends on there being a further entry.
  EXPECT_TRUE(cut.cut);
  const FolderListing whole = ListFolder(folder.Path(), 5);
  EXPECT_EQ(whole.entries.size(), 5u);
  EXPECT_FALSE(whole.cut) << "exactly the bound is whole";
}

TEST(FilesTest, AnUnreadableFolderListsNothing) {
  const TempFolder folder;
  // A missing folder and a path that is a file both give an empty listing that is not marked as
  // cut, with no exception.
  for (const std::string& path : {folder.Path() + "/missing", folder.Write("file", "x")}) {
    const FolderListing listing = ListFolder(path, 10);
    EXPECT_TRUE(listing.entries.empty()) << path;
    EXPECT_FALSE(listing.cut);
  }
  const std::string locked = folder.MakeFolder("locked");
  // The file has to be written before the permissions go, as nothing can be created in the folder
  // afterwards without root rights.
  folder.Write("locked/inside", "");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  // Root reads folders whatever their permissions, so the check only holds for other users.
  if (::geteuid() != 0) {
    EXPECT_TRUE(ListFolder(locked, 10).entries.empty()) << "no read permission";
  }
  // Access is given back so that the folder can be emptied and removed again.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace platform::os
