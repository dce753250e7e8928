/*
 * Gives a test its own temporary folder and makes it the process's current one until the object is
 * destroyed. The text and bitmap writers build a byte vector and pass it to WriteBytes, which
 * alone creates folders and files. As the current folder is shared by the whole process, objects
 * that overlap must be destroyed in reverse order.
 */
#include "skins/skin_files.h"

#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace skins_test {

namespace {

// Lowest byte first: 54 in four bytes is 36 00 00 00 in hex, and a pixel 0x00RRGGBB in three bytes
// comes out as blue, green, red.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

SkinFolder::SkinFolder() : m_previous(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "ov_skins_XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the pattern must be a writable string.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  m_folder = pattern;
  std::filesystem::current_path(m_folder);
}

SkinFolder::~SkinFolder() {
  // Leaves the folder before deleting it; the error code keeps a failed removal from throwing out
  // of the destructor.
  std::filesystem::current_path(m_previous);
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

void SkinFolder::WriteBytes(std::string_view path, const std::vector<std::uint8_t>& bytes) const {
  const std::filesystem::path full = m_folder / path;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

void SkinFolder::WriteText(std::string_view path, std::string_view text) const {
  WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void SkinFolder::WriteBmp(std::string_view path, int width, int height, const std::vector<std::uint32_t>& pixels) const {
  // Rows are padded to a multiple of four bytes: width 2 needs 6 and takes 8, width 4 stays at 12.
  const int stride = (width * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> out{'B', 'M'};
  PutLe(out, static_cast<std::uint32_t>(54 + stride * height), 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<std::uint32_t>(width), 4);
  PutLe(out, static_cast<std::uint32_t>(height), 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  for (int i = 0; i < 6; ++i) PutLe(out, 0, 4);
  // A positive height means the bottom row is stored first.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) PutLe(out, pixels[static_cast<std::size_t>(y * width + x)], 3);
    for (int pad = width * 3; pad < stride; ++pad) out.push_back(0);
  }
  WriteBytes(path, out);
}

void SkinFolder::Remove(std::string_view path) const { std::filesystem::remove(m_folder / path); }

}  // namespace skins_test
