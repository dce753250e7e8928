/*
 * Makes a fresh temporary directory for the lifetime of one object and turns short names into
 * paths inside it. The object cannot be copied, since a second owner would delete the folder under
 * the first.
 */
#pragma once
// A folder of its own for one test's files, removed with everything in it at the end.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ovpack_test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = testing::TempDir() + "ovpack_XXXXXX";
    // mkdtemp replaces the six X characters in the string itself, so pattern holds the real path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    m_folder = pattern;
  }
  ~ScratchFolder() { std::filesystem::remove_all(m_folder); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(const std::string& name) const { return (m_folder / name).string(); }
  std::string Folder() const { return m_folder.string(); }

  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    // The stream is a temporary, closed at the end of this statement, so the bytes are flushed
    // before the path is returned.
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }

 private:
  std::filesystem::path m_folder;
};

}  // namespace ovpack_test
