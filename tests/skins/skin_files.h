// Skin files made in a fresh folder that is the current one while the test runs (skins are
// looked up from the current folder): Windows bitmaps of 24 bits, PNG files and text files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace skins_test {

class SkinFolder {
 public:
  SkinFolder();
  ~SkinFolder();
  SkinFolder(const SkinFolder&) = delete;
  SkinFolder& operator=(const SkinFolder&) = delete;

  // Paths relative to the folder, with '/'; folders are made as needed.
  void WriteText(std::string_view path, std::string_view text) const;
  // Pixels 0x00RRGGBB, rows from the top.
  void WriteBmp(std::string_view path, int width, int height, const std::vector<std::uint32_t>& pixels) const;
  void WriteBytes(std::string_view path, const std::vector<std::uint8_t>& bytes) const;
  void Remove(std::string_view path) const;

 private:
  std::filesystem::path m_previous;
  std::filesystem::path m_folder;
};

}  // namespace skins_test
