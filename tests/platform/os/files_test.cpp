#include "platform/os/files.h"

#include <gtest/gtest.h>

#include "platform/os/temp_folder.h"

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

}  // namespace
}  // namespace platform::os
