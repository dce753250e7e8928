// The folders beside the library that holds the registry, and the file-name parts they use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "registry/library_folders.h"

namespace {

std::string ThisProgram() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  return std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
}

std::string WithBackslashes(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

TEST(LibraryFolders, AreTheFoldersOfTheProgramFileInStoredForm) {
  // Here the registry is linked into the test program, whose path has lower-case letters.
  const std::string program = ThisProgram();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(OwnLibraryPath(), program);
  const std::string folder = program.substr(0, program.rfind('/') + 1);
  const std::string name = program.substr(program.rfind('/') + 1);
  EXPECT_EQ(ProgramFolder(), WithBackslashes(folder));
  EXPECT_EQ(ModuleFolder(), WithBackslashes(folder) + name + "\\");
}

}  // namespace
