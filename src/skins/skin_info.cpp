/*
 * Holds one skin's font categories and images and answers lookups by name, falling back step by
 * step until something usable is found. Categories come first from a style-settings file and then,
 * through Serialize, from the document; FindFont searches them in that order and then asks the
 * built-in skin. GetImage keeps what it loads, and what it failed to load, in m_images, so a later
 * request for the same key is answered from the list.
 */
#include "skins/skin_info.h"

#include <array>
#include <utility>

#include "platform/archive/archive.h"
#include "platform/gfx/font_catalogue.h"
#include "platform/os/messages.h"
#include "platform/os/paths.h"
#include "skins/built_in_images.h"
#include "skins/default_skin.h"
#include "skins/font_cache.h"
#include "skins/skin_manager.h"
#include "skins/style_settings.h"
#include "skins/text_lines.h"

using platform::archive::Archive;
using platform::archive::ArchiveException;

const platform::archive::ClassRecord SkinInfo::kClassRecord = platform::archive::ClassRecord::For<SkinInfo>("SkinInfo", 1);

SkinInfo::SkinInfo(SkinManager* manager, std::string name, int index)
    : m_manager(manager), m_name(std::move(name)), m_index(index) {
  const std::string& folder = Manager().GetSkinsFolder();
  std::optional<std::vector<std::string>> lines = ReadTextLines(folder + m_name + "\\global.txt");
  // Only a file that is not found or cannot be read falls back: an empty global.txt gives an empty
  // list of lines, not none, and so brings no categories.
  if (!lines) lines = ReadTextLines(folder + "default\\global.txt");
  if (lines) m_fonts = ReadStyleSettings(*lines, platform::gfx::EnumFontFamilies());
}

// Defined here, where BuiltInImages is a complete type, as the unique_ptr to it needs for
// deletion.
SkinInfo::~SkinInfo() = default;

std::unique_ptr<SkinInfo> SkinInfo::MakeBuiltIn() {
  auto skin = std::make_unique<SkinInfo>();
  skin->m_name = "default";
  if (const DefaultSkinFile* settings = FindDefaultSkinFile("global.txt")) {
    skin->m_fonts = ReadStyleSettings(SplitTextLines(settings->bytes), platform::gfx::EnumFontFamilies());
  }
  // From here on IsBuiltIn() is true, which ends FindFont's fallback and keeps GetImage off the
  // disk.
  skin->m_builtInImages = std::make_unique<BuiltInImages>();
  return skin;
}

SkinManager& SkinInfo::Manager() const { return m_manager != nullptr ? *m_manager : SkinManager::Instance(); }

void SkinInfo::Serialize(Archive& ar) {
  if (ar.IsStoring()) throw ArchiveException(ArchiveException::Cause::generic, "skins are only read");
  ar.Text(m_name);
  while (std::unique_ptr<CAnimBitmap> image = ar.ReadOwned<CAnimBitmap>()) m_images.push_back(std::move(image));
  const std::uint32_t count = ar.ReadCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    // A null entry of the list names no category.
    if (std::unique_ptr<SkinFontInfo> font = ar.ReadOwned<SkinFontInfo>()) m_fonts.push_back(std::move(font));
  }
}

void SkinInfo::ForgetObjects(Archive& ar) const {
  for (const auto& image : m_images) ar.ForgetObject(image.get());
  for (const auto& font : m_fonts) ar.ForgetObject(font.get());
}

const SkinFontInfo& SkinInfo::FindFont(std::string_view name) const {
  for (const auto& font : m_fonts) {
    if (font->GetName() == name) return *font;
  }
  // The built-in skin must not ask itself again, or a name it lacks would recurse without end.
  if (!IsBuiltIn()) return SkinManager::BuiltInSkin().FindFont(name);
  static const SkinFontInfo kMissingCategory("", "System", 12, 0xFFFFFF);
  return kMissingCategory;
}

const SkinFontInfo& SkinInfo::GetCategoryFont(int number) const {
  static constexpr std::array<std::string_view, 7> kCategoryNames = {
      "normal", "heading 1", "heading 2", "heading 3", "user 1", "user 2", "user 3"};
  const bool listed = number >= 1 && number < static_cast<int>(kCategoryNames.size());
  return FindFont(kCategoryNames[listed ? static_cast<std::size_t>(number) : 0]);
}

std::shared_ptr<platform::gfx::Font> SkinInfo::GetFont(std::string_view name) const {
  return Manager().GetFontCache(FindFont(name)).GetFont();
}

std::shared_ptr<CAnimBitmap> SkinInfo::GetImage(std::string_view name, std::int32_t mode) {
  if (IsBuiltIn()) return mode == CSkinBitmap::kMaskMode ? nullptr : m_builtInImages->Get(WithoutExtension(name));
  const std::string key(WithoutExtension(name));
  for (const auto& image : m_images) {
    // An entry without pixels is an earlier failed load: null is returned without another search
    // or message.
    if (image->GetName() == key) return image->HasPixels() ? image : nullptr;
  }
  // Names come from the project: one that leads out of the skin's folder reads nothing.
  if (!platform::os::IsNameInsideFolder(name)) {
    if (!m_refusedNameShown) {
      platform::os::ShowMessage(std::string(kRefusedNameText) + std::string(name),
                                platform::os::MessageIcon::exclamation);
      m_refusedNameShown = true;
    }
    return nullptr;
  }
  auto image = std::make_shared<CAnimBitmap>(key, mode);
  // The skin's name comes from the project too: unless it is a bare folder name, only "default"
  // is searched.
  std::string skin = platform::os::IsBareFileName(m_name) ? m_name : "default";
  while (true) {
    const std::string folder = Manager().GetSkinsFolder() + (skin == "global" ? "" : skin + "\\");
    std::string path = folder + std::string(name);
    // Only a name without an extension gets one: "knob" becomes knob.png when that file is there,
    // else knob.bmp, while "knob.gif" is tried as it stands.
    if (WithoutExtension(path).size() == path.size()) {
      path += platform::os::LocateFile(path + ".png") ? ".png" : ".bmp";
    }
    // A false result ends the search; a true one moves it on to "default", and from there to the
    // built-in skin.
    if (!image->Load(path)) break;
    if (skin == "default") {
      if (std::shared_ptr<CAnimBitmap> builtIn = SkinManager::BuiltInSkin().GetImage(name, mode)) {
        image = std::move(builtIn);
        break;
      }
      platform::os::ShowMessage(std::string(kLoadErrorText) + path);
      break;
    }
    skin = "default";
  }
  m_images.push_back(image);
  return image->HasPixels() ? image : nullptr;
}
