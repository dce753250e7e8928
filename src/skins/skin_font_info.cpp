/*
 * Carries a font category to and from the archive, in one fixed field order for both directions,
 * and asks the skin manager's font cache for the matching font and character size.
 */
#include "skins/skin_font_info.h"

#include <utility>

#include "document/document_version.h"
#include "platform/archive/archive.h"
#include "skins/font_cache.h"
#include "skins/skin_manager.h"

const platform::archive::ClassRecord SkinFontInfo::kClassRecord =
    platform::archive::ClassRecord::For<SkinFontInfo>("SkinFontInfo", 1);

SkinFontInfo::SkinFontInfo(std::string name, std::string face, std::int32_t size, std::int32_t colour)
    : m_name(std::move(name)), m_face(std::move(face)), m_size(size), m_colour(colour) {}

void SkinFontInfo::Serialize(platform::archive::Archive& ar) {
  ar.Text(m_name);
  ar.Text(m_face);
  ar.Field(m_size);
  ar.Field(m_colour);
  // Version 95129 still has no style fields; 95130 does. Storing follows the same test.
  if (GetDocumentVersion() > kLastVersionWithoutStyle) {
    ar.Field(m_background);
    ar.Field(m_flags);
  } else if (ar.IsLoading()) {
    // Loading replaces whatever style the object held, while storing leaves it alone.
    m_background = kNoBackground;
    m_flags = 0;
  }
}

std::shared_ptr<platform::gfx::Font> SkinFontInfo::GetFont() const {
  return SkinManager::Instance().GetFontCache(*this).GetFont();
}

platform::gfx::Size SkinFontInfo::GetCharSize() const { return SkinManager::Instance().GetFontCache(*this).GetCharSize(); }
