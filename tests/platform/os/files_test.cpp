#include "platform/os/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/os/temp_folder.h"
#include "support/numbered_name.h"

namespace platform::os {
namespace {

TEST(FilesTest, ReadsAWholeFileByteForByte) {
  const TempFolder folder;
  const std::string contents("a\0b\xFF", 4);
  const std::string path = folder.Write("data.bin", contents);
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path, 100);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), contents);
  // Stored paths may use backslashes.
  EXPECT_EQ(ReadFileBytes(folder.Path() + "\\data.bin", 100), bytes);
  EXPECT_TRUE(ReadFileBytes(folder.Write("empty", ""), 0).empty());
}

TEST(FilesTest, RaisesTheFileErrorWithItsCause) {
  const TempFolder folder;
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
      EXPECT_EQ(error.GetCause(), FileException::Cause::fileNotFound) << path;
    }
  }
}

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
  EXPECT_TRUE(cut.cut);
  const FolderListing whole = ListFolder(folder.Path(), 5);
  EXPECT_EQ(whole.entries.size(), 5u);
  EXPECT_FALSE(whole.cut) << "exactly the bound is whole";
}

TEST(FilesTest, AnUnreadableFolderListsNothing) {
  const TempFolder folder;
  for (const std::string& path : {folder.Path() + "/missing", folder.Write("file", "x")}) {
    const FolderListing listing = ListFolder(path, 10);
    EXPECT_TRUE(listing.entries.empty()) << path;
    EXPECT_FALSE(listing.cut);
  }
  const std::string locked = folder.MakeFolder("locked");
  folder.Write("locked/inside", "");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  if (::geteuid() != 0) {
    EXPECT_TRUE(ListFolder(locked, 10).entries.empty()) << "no read permission";
  }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace platform::os
