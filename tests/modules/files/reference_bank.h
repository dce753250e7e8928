#pragma once
// The reference SoundFont bank that the test set-up installs, and file helpers around it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace files_test {

inline const std::string kReferenceBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

inline std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path << " is missing (scripts/setup installs it)";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace files_test
