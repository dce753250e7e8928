#pragma once
// A font made for a category's face and size, with the average character size that widgets lay
// text out by. The cache keeps a few (SkinManager::GetFontCache); a DC or control that selected
// the font keeps it alive after the cache let it go.

#include <memory>
#include <string>

#include "platform/gfx/font.h"
#include "skins/skin_font_info.h"

class FontCache {
 public:
  // The generic families map onto faces of their kind ("serif" "Times New Roman", ...); weight,
  // italic and underline from the flags, light winning over bold.
  explicit FontCache(const SkinFontInfo& category);

  const std::string& GetFace() const { return m_face; }
  std::int32_t GetSize() const { return m_size; }
  const std::shared_ptr<platform::gfx::Font>& GetFont() const { return m_font; }
  // (width of "8" + width of "M") / 2, and the same of the heights.
  platform::gfx::Size GetCharSize() const { return m_charSize; }

 private:
  std::string m_face;
  std::int32_t m_size;
  std::shared_ptr<platform::gfx::Font> m_font;
  platform::gfx::Size m_charSize;
};

// The face and pitch-and-family byte a category's face is made with.
platform::gfx::LogFont LogFontFor(const SkinFontInfo& category);
