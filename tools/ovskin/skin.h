#pragma once
// The default skin as ovskin writes it: the folder "default" with global.txt and, for every
// image, NAME.png and the frame description NAME.txt.

#include <cstdint>
#include <string>
#include <vector>

namespace ovskin {

struct SkinImage {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> words;  // 0xTTRRGGBB, rows from the top
  std::vector<std::string> description;
};

// Every image of the skin, drawn anew.
std::vector<SkinImage> DrawSkinImages();
// The style settings: the font categories.
std::string StyleSettingsText();

struct SkinFile {
  std::string name;  // inside the folder "default"
  std::vector<std::uint8_t> bytes;

  bool operator==(const SkinFile&) const = default;
};

// global.txt, then NAME.png and NAME.txt of each image; empty when an image does not encode.
std::vector<SkinFile> SkinFiles();
// Writes the files into folder/default, making the folders; false with a message when it cannot.
bool WriteSkin(const std::string& folder, std::string& message);

}  // namespace ovskin
