/*
 * Turns a category's face, size and flags into a font description, then makes the font and
 * measures it for the average character size.
 */
#include "skins/font_cache.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace {

struct GenericFamily {
  std::string_view name;
  std::string_view face;
  std::uint8_t pitchAndFamily;
};

constexpr std::array<GenericFamily, 5> kGenericFamilies = {{
    {"serif", "Times New Roman", 0x10},
    {"sans-serif", "Arial", 0x20},
    {"cursive", "Zapf-Chancery", 0x40},
    {"fantasy", "Western", 0x50},
    {"monospace", "Courier New", 0x30},
}};

}  // namespace

platform::gfx::LogFont LogFontFor(const SkinFontInfo& category) {
  platform::gfx::LogFont log;
  // A size from a project or a settings file may be any int32: negated in 64 bits, then held to
  // the sizes a font can have.
  const std::int64_t most = platform::gfx::Font::kMaxPixels;
  // Size 12 becomes height -12; in a LogFont a negative height asks for the character height, not
  // the cell height.
  log.height = static_cast<std::int32_t>(std::clamp(-std::int64_t{category.GetSize()}, -most, most));
  log.faceName = category.GetFace();
  log.weight = 0;
  // The comparison is exact, and a face that is no generic family name goes through unchanged.
  for (const GenericFamily& family : kGenericFamilies) {
    if (category.GetFace() == family.name) {
      log.faceName = family.face;
      log.pitchAndFamily = family.pitchAndFamily;
    }
  }
  const std::int32_t flags = category.GetFlags();
  log.underline = (flags & skin_font_flags::kUnderline) != 0;
  // The order matters: with both flags set, 700 is overwritten by 300.
  if ((flags & skin_font_flags::kBold) != 0) log.weight = 700;
  if ((flags & skin_font_flags::kLight) != 0) log.weight = 300;
  log.italic = (flags & skin_font_flags::kItalic) != 0;
  return log;
}

FontCache::FontCache(const SkinFontInfo& category)
    : m_face(category.GetFace()),
      m_size(category.GetSize()),
      m_font(platform::gfx::CreateFontIndirect(LogFontFor(category))) {
  const platform::gfx::Size eight = m_font->TextExtent("8");
  const platform::gfx::Size em = m_font->TextExtent("M");
  // Whole-number division rounds down: widths of 7 and 12 give 9.
  m_charSize = {(eight.cx + em.cx) / 2, (eight.cy + em.cy) / 2};
}
