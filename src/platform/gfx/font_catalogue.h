#pragma once
// The installed font families, read once per process through fontconfig, and the choice of a
// font file for a face name, weight and slant.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gfx {

// Restricts the layer to the DejaVu and Liberation files (a fontconfig configuration of its own),
// so that results do not depend on what else a machine has installed. Must come before the first
// font look-up; false when the fonts were already read with the machine's configuration.
bool UseFixedFontSet();

// The installed families, sorted, then the face names that map onto them.
const std::vector<std::string>& EnumFontFamilies();

// The installed family a face name stands for: the mapped names, an installed family of that
// name (ignoring case), else a default for the pitch-and-family byte.
std::string FamilyForFace(std::string_view faceName, std::uint8_t pitchAndFamily);

struct FaceFile {
  std::string path;  // empty when no font is installed at all
  int index = 0;
  // The file lacks the weight or slant asked for: FreeType makes it.
  bool emboldenMissing = false;
  bool slantMissing = false;
};

FaceFile FindFaceFile(std::string_view family, bool bold, bool italic);

}  // namespace platform::gfx
