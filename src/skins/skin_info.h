#pragma once
// A skin: a named set of images and font categories that panels draw with. The document's
// skins are read by SkinManager::LoadSkins; each skin then belongs to the manager.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/class_record.h"
#include "platform/gfx/font.h"
#include "skins/anim_bitmap.h"
#include "skins/skin_font_info.h"

class BuiltInImages;
class SkinManager;

// The category names offered to the user, in the order of the category numbers 0 to 6.
inline constexpr std::string_view kFontCategoryList = "Normal,Heading 1,Heading 2,Heading 3,User 1, User 2, User 3";

class SkinInfo : public platform::archive::CObject {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  // Empty, for the archive to fill.
  SkinInfo() = default;
  // Reads the style settings: the skins folder, the name and "\global.txt", else the folder and
  // "default\global.txt" (a document skin is made before its name is read, so it looks for
  // "\global.txt"). Their categories come before those the document brings.
  SkinInfo(SkinManager* manager, std::string name, int index);
  ~SkinInfo() override;

  // A skin like the process's built-in one (SkinManager::BuiltInSkin): named "default", its
  // categories from the embedded style settings, its images the embedded ones, each decoded on
  // its first request; it reads nothing from disk. Its images and categories may be looked up
  // from any thread.
  static std::unique_ptr<SkinInfo> MakeBuiltIn();
  bool IsBuiltIn() const { return m_builtInImages != nullptr; }

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The skin form: name, images up to a null reference, then the list of font categories.
  // Reading only.
  void Serialize(platform::archive::Archive& ar) override;
  // Before a skin read from the archive is dropped: its images and fonts are no longer there
  // for a later back-reference to name.
  void ForgetObjects(platform::archive::Archive& ar) const;

  const std::string& GetName() const { return m_name; }
  int GetIndex() const { return m_index; }
  SkinManager* GetManager() const { return m_manager; }
  // The manager, or the process's when the skin has none.
  SkinManager& Manager() const;
  void SetManager(SkinManager* manager) { m_manager = manager; }

  const std::vector<std::shared_ptr<CAnimBitmap>>& GetImages() const { return m_images; }
  const std::vector<std::unique_ptr<SkinFontInfo>>& GetFontCategories() const { return m_fonts; }

  // The first category named exactly name; else the built-in skin's; else one shared record:
  // face "System", size 12, white, no background, no flags.
  const SkinFontInfo& FindFont(std::string_view name) const;
  // 1 to 3 "heading 1" to "heading 3", 4 to 6 "user 1" to "user 3", any other "normal".
  const SkinFontInfo& GetCategoryFont(int number) const;
  // The cached font of the category.
  std::shared_ptr<platform::gfx::Font> GetFont(std::string_view name) const;

  // Window thread. The image named name (an extension is dropped for the key), from the skin's
  // list, else loaded from this skin's folder, else from "default"'s, else the built-in skin's
  // colour image of the key; a name none of them has is reported once, and the image stays
  // listed without pixels. Null without pixels. mode 1: a mask image. A name that is not inside
  // the folder (absolute, "..", NUL) reads no file, and the first such name is reported; a skin
  // whose own name is not a bare folder name searches "default" only. The built-in skin answers
  // its own images only, from any thread, and reports nothing.
  static constexpr std::string_view kLoadErrorText = "Error Loading Image.  Check this file exists: ";
  static constexpr std::string_view kRefusedNameText = "Image not loaded, its name leads out of the skin's folder: ";
  std::shared_ptr<CAnimBitmap> GetImage(std::string_view name, std::int32_t mode);

 private:
  SkinManager* m_manager = nullptr;
  std::string m_name;
  int m_index = 0;
  std::vector<std::shared_ptr<CAnimBitmap>> m_images;
  std::vector<std::unique_ptr<SkinFontInfo>> m_fonts;
  std::unique_ptr<BuiltInImages> m_builtInImages;  // the built-in skin's only
  bool m_refusedNameShown = false;
};
