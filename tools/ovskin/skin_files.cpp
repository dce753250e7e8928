/*
 * Builds the skin as a list of named byte buffers in memory, then writes that list to disk.
 * SkinFiles encodes each drawn image and joins its description lines; WriteSkin makes the folder
 * and opens no file until the whole list is ready. An empty buffer or list passes an encoding
 * failure upward.
 */
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/png_writer.h"
#include "skin.h"

namespace ovskin {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> EncodeImage(const SkinImage& image) {
  // Top-down, so that the words are the bitmap's rows as they stand.
  const auto bitmap = platform::gfx::Bitmap::Create(image.width, -image.height);
  if (bitmap == nullptr) return {};
  // The words must number width * height, since the copy takes its length from them and not from
  // the bitmap.
  std::copy(image.words.begin(), image.words.end(), bitmap->Bits());
  return platform::gfx::EncodePngRgba(*bitmap);
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The close comes first so that it also runs after a short write; it can fail itself when
  // buffered bytes are flushed.
  return std::fclose(file) == 0 && written;
}

}  // namespace

std::vector<SkinFile> SkinFiles() {
  std::vector<SkinFile> files{{"global.txt", Bytes(StyleSettingsText())}};
  for (const SkinImage& image : DrawSkinImages()) {
    std::vector<std::uint8_t> png = EncodeImage(image);
    // Drops the files gathered so far. As global.txt is in every complete list, an empty one can
    // only mean failure.
    if (png.empty()) return {};
    std::string description;
    for (const std::string& line : image.description) description += line + "\n";
    files.push_back({image.name + ".png", std::move(png)});
    files.push_back({image.name + ".txt", Bytes(description)});
  }
  return files;
}

bool WriteSkin(const std::string& folder, std::string& message) {
  const std::filesystem::path skin = std::filesystem::path(folder) / "default";
  std::error_code error;
  // A folder that already exists is no error, so a skin can be written over an earlier one.
  std::filesystem::create_directories(skin, error);
  if (error) {
    message = "cannot make " + skin.string() + ": " + error.message();
    return false;
  }
  const std::vector<SkinFile> files = SkinFiles();
  if (files.empty()) {
    message = "an image did not encode";
    return false;
  }
  for (const SkinFile& file : files) {
    // Stops at the first failure; files already written stay.
    if (!WriteFile(skin / file.name, file.bytes)) {
      message = "cannot write " + (skin / file.name).string();
      return false;
    }
  }
  return true;
}

}  // namespace ovskin
