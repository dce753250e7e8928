// Reads a skin list from hostile bytes at a version taken from the input, then asks the skins
// what the panels will ask. Every outcome but an archive error is a finding.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "document/document_version.h"
#include "platform/archive/archive.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Around each version gate of the skin forms.
  static constexpr int kVersions[] = {94960, 94961, 95060, 95061, 95129, 95130, 95162, kCurrentDocumentVersion};
  if (size < 1) return 0;
  const DocumentVersionScope scope(kVersions[data[0] % std::size(kVersions)]);
  platform::archive::Archive ar = platform::archive::Archive::Loading(std::span(data + 1, size - 1));
  SkinManager manager;
  try {
    manager.LoadSkins(ar);
  } catch (const platform::archive::ArchiveException&) {
    return 0;
  }
  for (int i = 0; i < manager.GetSkinCount(); ++i) {
    const SkinInfo& skin = *manager.GetSkinByIndex(i);
    (void)skin.GetCategoryFont(i).GetFace();
    for (const auto& image : skin.GetImages()) {
      const int right = image->GetWidth() - 1;
      const int bottom = image->GetHeight() - 1;
      (void)(image->GetPixel(right, bottom) + image->GetMaskValue(right, bottom) + image->GetPixel(-1, 0));
      (void)image->GetPaddedFrameSize();
    }
  }
  (void)manager.GetSkin("default");
  return 0;
}
