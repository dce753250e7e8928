/*
 * Compiles the generated list of skin files into a constant array, handed out whole or searched by
 * exact name.
 */
#include "skins/default_skin.h"

#include <algorithm>

namespace {

constexpr DefaultSkinFile kFiles[] = {
#include "default_skin_files.inc"
};

}  // namespace

std::span<const DefaultSkinFile> DefaultSkinFiles() { return kFiles; }

const DefaultSkinFile* FindDefaultSkinFile(std::string_view name) {
  const auto found = std::ranges::find(kFiles, name, &DefaultSkinFile::name);
  return found != std::end(kFiles) ? found : nullptr;
}
