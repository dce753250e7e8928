// Two opens of one file in the orders that two instances starting one take at once can meet:
// the lock of one is taken between the other's open and its lock. The test program's own
// flock runs the other's step just before the next lock.
#include <dlfcn.h>
#include <sys/file.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "platform/os/output_file.h"
#include "temp_folder.h"

namespace {

std::function<void()> g_before_next_lock;

}  // namespace

extern "C" int flock(int fd, int operation) noexcept {
  using Flock = int (*)(int, int);
  static const auto real = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
  if (const std::function<void()> before = std::exchange(g_before_next_lock, nullptr)) before();
  return real(fd, operation);
}

namespace {

using platform::os::OutputFile;

std::string TakeContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OutputFileOrder, TheOneThatHoldsTheFileRecordsUnderItsName) {
  struct Case {
    const char* what;
    int flags;
    bool first_holds_before;  // the first open holds the file before the second opens
  };
  const int create = OutputFile::kCreate | OutputFile::kWrite | OutputFile::kBinary;
  const Case cases[] = {
      // The first made the file; the second, opening it, locks it before the first does.
      {"a refused open removes nothing", create, false},
      {"also when keeping what is there", create | OutputFile::kNoTruncate, false},
      // The first holds the file it made and removes it, unused, between the second's open and lock.
      {"a file removed before its lock is made afresh", create, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = folder.Path() + "/take.wav";
    OutputFile first;
    OutputFile second;
    bool second_opened = false;
    if (c.first_holds_before) {
      ASSERT_TRUE(first.Open(path, c.flags));
      g_before_next_lock = [&] { first.CloseUnused(); };
      second_opened = second.Open(path, c.flags);
    } else {
      g_before_next_lock = [&] { second_opened = second.Open(path, c.flags); };
      EXPECT_FALSE(first.Open(path, c.flags)) << "refused";
    }
    ASSERT_TRUE(second_opened);
    EXPECT_EQ(second.Write("take", 4), 4u);
    second.Close();
    EXPECT_EQ(TakeContents(path), "take");
  }
}

}  // namespace
