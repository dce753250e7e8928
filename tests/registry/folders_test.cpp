// The folders beside the library that holds the registry, and the file-name parts they use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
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

// A library in a folder the host cannot write extracts into the user's cache folder.
TEST(LibraryFolders, TheUserCacheFolderFollowsXdgThenHome) {
  struct Case {
    const char* what;
    std::optional<std::string> xdg, home;
    std::string expected_base;  // empty: no folder
  };
  const Case cases[] = {
      {"XDG_CACHE_HOME", "/x/cache", "/h", "/x/cache"},
      {"a relative XDG_CACHE_HOME is ignored", "rel/cache", "/h", "/h/.cache"},
      {"an empty one too", "", "/h", "/h/.cache"},
      {"HOME without XDG_CACHE_HOME", std::nullopt, "/h", "/h/.cache"},
      {"neither", std::nullopt, std::nullopt, ""},
  };
  const std::string program = ThisProgram();
  const auto set = [](const char* variable, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(variable, value->c_str(), 1);
    } else {
      ::unsetenv(variable);
    }
  };
  const char* home = std::getenv("HOME");
  const std::optional<std::string> saved_home = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const std::optional<std::string> saved_xdg = xdg != nullptr ? std::optional<std::string>(xdg) : std::nullopt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set("XDG_CACHE_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(UserCacheModuleFolder(), c.expected_base.empty() ? "" : WithBackslashes(c.expected_base + "/" + CacheFolderName(program)) + "\\");
  }
  set("XDG_CACHE_HOME", saved_xdg);
  set("HOME", saved_home);
}

// Two versions of one plug-in installed in two read-only folders share the user's cache: each
// keeps its embedded libraries in a folder of its own, the same on every run.
TEST(LibraryFolders, PlugInsOfOneNameInOtherFoldersHaveCacheFoldersOfTheirOwn) {
  const std::string system = CacheFolderName("/usr/lib/vst/Synth.so");
  const std::string local = CacheFolderName("/usr/local/lib/vst/Synth.so");
  EXPECT_EQ(system.rfind("Synth-", 0), 0u) << system;
  EXPECT_EQ(system.size(), std::string("Synth-").size() + 16);
  EXPECT_NE(system, local);
  EXPECT_EQ(CacheFolderName("/usr/lib/vst/Synth.so"), system);
  EXPECT_EQ(CacheFolderName("/usr/lib/vst/Pad.so").rfind("Pad-", 0), 0u);
}

}  // namespace
