#pragma once
// The files of the project's own default skin, drawn by tools/ovskin at build time and compiled
// into the library: "global.txt", and for every image NAME.png with its frame description
// NAME.txt. The built-in skin (SkinManager::BuiltInSkin) reads them.

#include <cstdint>
#include <span>
#include <string_view>

struct DefaultSkinFile {
  std::string_view name;
  std::string_view bytes;

  std::span<const std::uint8_t> Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  }
};

// In name order.
std::span<const DefaultSkinFile> DefaultSkinFiles();
// Null when the skin has no file of that name.
const DefaultSkinFile* FindDefaultSkinFile(std::string_view name);
