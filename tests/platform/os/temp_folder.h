/*
 * Gives a test a directory of its own: the constructor makes it, the file methods take names
 * relative to it, and the destructor deletes the tree.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ov-test-XXXXXX").string();
    // mkdtemp writes the chosen letters over the X's in place, so pattern must be a writable
    // buffer and holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    m_path = pattern;
  }
  ~TempFolder() { std::filesystem::remove_all(m_path); }
  // A copy would delete the directory while the original still used it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_path; }

  std::string Write(std::string_view name, std::string_view contents) const {
    const std::string path = m_path + "/" + std::string(name);
    // The temporary stream closes at the end of this statement, so the contents are written before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }
  // The file's bytes; empty when there is no such file.
  std::string Read(std::string_view name) const {
    std::ifstream in(m_path + "/" + std::string(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string MakeFolder(std::string_view name) const {
    const std::string path = m_path + "/" + std::string(name);
    std::filesystem::create_directory(path);
    return path;
  }

 private:
  std::string m_path;
};
