/*
 * Makes one entry for each embedded PNG, paired with its description, and decodes it when Get is
 * first asked for its key.
 */
#include "skins/built_in_images.h"

#include <algorithm>
#include <string>

#include "skins/default_skin.h"

namespace {

constexpr std::string_view kPngSuffix = ".png";

bool IsImage(const DefaultSkinFile& file) { return file.name.ends_with(kPngSuffix); }

}  // namespace

// Entries hold a once flag, which cannot move: they are all made in place first.
BuiltInImages::BuiltInImages() : m_entries(static_cast<std::size_t>(std::ranges::count_if(DefaultSkinFiles(), IsImage))) {
  // The entries were counted with the same test as in this loop, so the iterator cannot run past
  // the end.
  auto entry = m_entries.begin();
  for (const DefaultSkinFile& file : DefaultSkinFiles()) {
    if (!IsImage(file)) continue;
    entry->name = file.name.substr(0, file.name.size() - kPngSuffix.size());
    entry->png = &file;
    entry->description = FindDefaultSkinFile(std::string(entry->name) + ".txt");
    ++entry;
  }
}

std::shared_ptr<CAnimBitmap> BuiltInImages::Get(std::string_view key) {
  const auto found = std::ranges::find(m_entries, key, &Entry::name);
  if (found == m_entries.end()) return nullptr;
  Entry& entry = *found;
  std::call_once(entry.decoded, [&entry] {
    auto image = std::make_shared<CAnimBitmap>(std::string(entry.name), 0);
    // A failed decode also uses up the once flag: the image stays null and later calls get null
    // without another try.
    if (image->LoadFromMemory(entry.png->Bytes(), entry.description != nullptr ? entry.description->bytes : "")) return;
    (void)image->GetGdiBitmap();
    entry.image = std::move(image);
  });
  return entry.image;
}
