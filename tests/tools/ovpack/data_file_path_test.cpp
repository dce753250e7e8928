// The ".dat" file that a library without an embedded project reads.
#include <gtest/gtest.h>

#include "plugin/embedded_project.h"

namespace {

TEST(DataFilePath, ReplacesOnlyTheFileNamesExtension) {
  const struct {
    const char* library;
    const char* data;
  } cases[] = {
      {"Pad.so", "Pad.dat"},
      {"/usr/lib/vst/Pad.so", "/usr/lib/vst/Pad.dat"},
      {"C:\\Plugins\\Pad.dll", "C:\\Plugins\\Pad.dat"},
      {"Pad", "Pad.dat"},
      {"/opt/v1.2/Pad", "/opt/v1.2/Pad.dat"},      // a dot in a folder is no extension
      {"C:\\v1.2\\Pad", "C:\\v1.2\\Pad.dat"},
      {"/mixed\\v1.2/Pad", "/mixed\\v1.2/Pad.dat"},
      {"/a/Pad.tar.so", "/a/Pad.tar.dat"},         // only the last extension goes
      {"/a/Pad.", "/a/Pad.dat"},
      {"/a/.so", "/a/.dat"},
      {"", ".dat"},
  };
  for (const auto& c : cases) EXPECT_EQ(plugin::DataFilePath(c.library), c.data) << c.library;
}

}  // namespace
