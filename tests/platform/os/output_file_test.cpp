// The output file: creating, emptying, overwriting in place, and failures that are reported.
#include "platform/os/output_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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
}

// A FIFO's open would wait for a reader (here one holds it, so that a regression fails instead
// of hanging); a device or a folder is no recording either. Each is refused as it is.
TEST(OutputFile, NothingButARegularFileIsOpened) {
  TempFolder folder;
  const std::string fifo = folder.Path() + "/take.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  std::filesystem::create_symlink("/dev/full", folder.Path() + "/full.wav");
  for (const std::string& path : {fifo, std::string("/dev/full"), folder.Path() + "/full.wav", folder.Path()}) {
    SCOPED_TRACE(path);
    OutputFile file;
    EXPECT_FALSE(file.Open(path, kCreateWrite));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetFilePath(), path);
  }
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// Kept as it is until written, written in place, and removed again when this open made it and
// nothing came.
TEST(OutputFile, AFileKeptUntilWrittenAndOneMadeForNothingGoes) {
  TempFolder folder;
  const std::string path = folder.Write("take.mid", "the last take");
  constexpr int kKeep = kCreateWrite | OutputFile::kNoTruncate;
  OutputFile file;
  ASSERT_TRUE(file.Open(path, kKeep));
  file.CloseUnused();
  EXPECT_EQ(Contents(path), "the last take") << "there before: it stays";
  ASSERT_TRUE(file.Open(path, kKeep));
  EXPECT_EQ(file.WriteAt(4, "next", 4), 4u);
  EXPECT_EQ(file.WriteAt(0, "a", 1), 1u);
  file.Close();
  EXPECT_EQ(Contents(path), "ahe next take");

  const std::string fresh = folder.Path() + "/fresh.mid";
  ASSERT_TRUE(file.Open(fresh, kKeep));
  EXPECT_TRUE(std::filesystem::exists(fresh));
  file.CloseUnused();
  EXPECT_FALSE(std::filesystem::exists(fresh)) << "made by the open: it goes";
  EXPECT_EQ(file.WriteAt(0, "late", 4), 0u) << "a closed file takes nothing";
}

// A dangling link is written through: its target is made (relative to the link's folder), the
// link stays, and a target made for nothing goes again while the link stays. A loop of links
// is refused.
TEST(OutputFile, ADanglingLinkMakesItsTarget) {
  TempFolder folder;
  const std::string link = folder.Path() + "/take.mid";
  const std::string target = folder.Path() + "/later.mid";
  std::filesystem::create_symlink("later.mid", link);
  OutputFile file;
  ASSERT_TRUE(file.Open(link, kCreateWrite | OutputFile::kNoTruncate));
  EXPECT_EQ(file.Write("take", 4), 4u);
  file.Close();
  EXPECT_EQ(Contents(target), "take");
  EXPECT_TRUE(std::filesystem::is_symlink(link));

  std::filesystem::remove(target);
  ASSERT_TRUE(file.Open(link, kCreateWrite | OutputFile::kNoTruncate));
  file.CloseUnused();
  EXPECT_FALSE(std::filesystem::exists(target)) << "made by the open: it goes";
  EXPECT_TRUE(std::filesystem::is_symlink(link));

  std::filesystem::create_symlink("loop.mid", folder.Path() + "/loop.mid");
  EXPECT_FALSE(file.Open(folder.Path() + "/loop.mid", kCreateWrite));
}

}  // namespace
