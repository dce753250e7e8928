// The library finds its own file through the loader and reads the note that the build packed in.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "app/project_scramble.h"
#include "platform/os/files.h"

namespace {

using ReadOwnNote = int (*)(std::vector<std::uint8_t>*);

// What the library at the path answers about its own note.
int ReadThroughLibrary(const char* path, std::vector<std::uint8_t>& note) {
  void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    ADD_FAILURE() << ::dlerror();
    return -2;
  }
  const auto read = reinterpret_cast<ReadOwnNote>(::dlsym(handle, "ov_fixture_read_own_note"));
  const int answer = read != nullptr ? read(&note) : -2;
  ::dlclose(handle);
  return answer;
}

TEST(OwnProjectNote, APackedLibraryReadsItsProject) {
  std::vector<std::uint8_t> note;
  ASSERT_EQ(ReadThroughLibrary(OV_PACKED_READER, note), 1);
  DescrambleBuffer(note);
  EXPECT_EQ(note, platform::os::ReadFileBytes(OV_PACKED_PROJECT, 4096));
}

TEST(OwnProjectNote, TheUnpackedLibraryHasNone) {
  std::vector<std::uint8_t> note;
  EXPECT_EQ(ReadThroughLibrary(OV_UNPACKED_READER, note), 0);
}

}  // namespace
