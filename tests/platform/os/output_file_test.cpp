// The output file: creating, emptying, overwriting in place, and failures that are reported.
#include "platform/os/output_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "temp_folder.h"

namespace {

using platform::os::OutputFile;

constexpr int kCreateWrite = OutputFile::kCreate | OutputFile::kWrite | OutputFile::kBinary;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OutputFile, CreatesEmptiesAndOverwritesInPlace) {
  TempFolder folder;
  const std::string path = folder.Write("out.bin", "an older and longer file");
  OutputFile file;
  ASSERT_TRUE(file.Open(path, kCreateWrite));
  EXPECT_EQ(file.Write("abcdef", 6), 6u);
  ASSERT_TRUE(file.Seek(1));
  EXPECT_EQ(file.Write("XY", 2), 2u);
  ASSERT_TRUE(file.Truncate(5));
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(Contents(path), "aXYde");
  EXPECT_EQ(file.Write("late", 4), 0u) << "a closed file takes nothing";
  EXPECT_FALSE(file.Seek(0));
  EXPECT_FALSE(file.Truncate(0));
}

TEST(OutputFile, AFileIsHeldByOneWriterAtATime) {
  TempFolder folder;
  const std::string path = folder.Write("take.wav", "");
  OutputFile first;
  ASSERT_TRUE(first.Open(path, kCreateWrite));
  EXPECT_EQ(first.Write("first", 5), 5u);
  OutputFile second;
  EXPECT_FALSE(second.Open(path, kCreateWrite));
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(second.GetFilePath(), path);
  EXPECT_EQ(Contents(path), "first") << "not emptied by the refused open";
  first.Close();
  ASSERT_TRUE(second.Open(path, kCreateWrite)) << "free once the first is closed";
  EXPECT_EQ(Contents(path), "");
}

TEST(OutputFile, FailuresAreReportedWithThePathKept) {
  TempFolder folder;
  const std::string missing = folder.Path() + "/no such folder/out.wav";
  OutputFile file;
  EXPECT_FALSE(file.Open(missing, kCreateWrite));
  EXPECT_EQ(file.GetFilePath(), missing);
  EXPECT_FALSE(file.Open(folder.Path() + "/read.bin", OutputFile::kCreate)) << "writing must be asked for";

  ASSERT_TRUE(file.Open("/dev/full", kCreateWrite));
  EXPECT_EQ(file.Write("x", 1), 0u);
}

}  // namespace
