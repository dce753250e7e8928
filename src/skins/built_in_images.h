#pragma once
// The images of the built-in default skin: each is decoded from the embedded files on its first
// request, once, whichever thread asks first; after that it is shared and only read (its GDI form
// is made with it, so that no later call writes to it).

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "skins/anim_bitmap.h"

struct DefaultSkinFile;

class BuiltInImages {
 public:
  // One entry for every NAME.png of the embedded skin.
  BuiltInImages();
  BuiltInImages(const BuiltInImages&) = delete;
  BuiltInImages& operator=(const BuiltInImages&) = delete;

  // The colour image of the key (an image name without its extension); null when the skin has
  // none.
  std::shared_ptr<CAnimBitmap> Get(std::string_view key);

 private:
  struct Entry {
    std::string_view name;
    const DefaultSkinFile* png = nullptr;
    const DefaultSkinFile* description = nullptr;  // null: no frame description
    std::once_flag decoded;
    std::shared_ptr<CAnimBitmap> image;
  };

  std::vector<Entry> m_entries;
};
