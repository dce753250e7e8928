/*
 * Turns a font record into a FreeType face with pixel metrics, and draws its glyphs on demand. The
 * constructor runs Open once, which finds the file, settles the em size and fills the advance
 * table. Measuring then reads only that table, while GlyphOf calls Render for a byte not yet
 * cached. Bytes are read as code page 1252 throughout. If no face can be opened, the metrics and
 * advances stay zero and glyphs come out blank, so callers need no special case.
 */
#include "platform/gfx/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/os/code_page.h"
#include "platform/gfx/font_catalogue.h"

namespace platform::gfx {
namespace {

// Past this many coverage bytes the cache starts again.
constexpr std::size_t kGlyphCacheBytes = std::size_t{4} << 20;

// round(value x ppem / unitsPerEm), halves up.
int Scaled(std::int64_t value, int ppem, int unitsPerEm) {
  // Adding half a divisor before flooring rounds to nearest: 1250 units at 12 ppem in a 2048 em
  // give 32048 / 4096 = 7. The negative branch floors as well, so -1.5 becomes -1.
  const std::int64_t twice = 2 * value * ppem + unitsPerEm;
  const std::int64_t divisor = 2 * std::int64_t{unitsPerEm};
  return static_cast<int>(twice >= 0 ? twice / divisor : -((-twice + divisor - 1) / divisor));
}

// The em in pixels: the height asked for, or for a cell height the largest em whose cell fits.
int PixelsWanted(std::int32_t height, std::int64_t ascentUnits, std::int64_t descentUnits, int unitsPerEm) {
  if (height == 0) return 12;
  // Widened before abs, since the lowest int32 has no positive counterpart.
  const int magnitude = static_cast<int>(std::min<std::int64_t>(std::abs(std::int64_t{height}), Font::kMaxPixels));
  // An empty cell would fit at any size and run the search below up to the cap.
  if (height < 0 || ascentUnits + descentUnits <= 0) return magnitude;
  // Ascent and descent are rounded apart, just as Open does, so the size found matches Height().
  // With 1854 and 434 units in a 2048 em and a height of 16, ppem 14 gives 13 + 3 and fits, while
  // 15 gives 14 + 3.
  const auto cell = [&](int ppem) { return Scaled(ascentUnits, ppem, unitsPerEm) + Scaled(descentUnits, ppem, unitsPerEm); };
  // Size 1 is taken untested, so a tiny height may still get a taller cell.
  int ppem = 1;
  while (ppem < Font::kMaxPixels && cell(ppem + 1) <= magnitude) ++ppem;
  return ppem;
}

}  // namespace

// Each font has a library of its own: fonts may be made on several threads at once.
struct Font::FreeType {
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  ~FreeType() {
    // The face belongs to the library and must go first.
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

// The constructor is private, which rules out make_shared.
std::shared_ptr<Font> Font::CreateFontIndirect(const LogFont& log) { return std::shared_ptr<Font>(new Font(log)); }

Font::Font(const LogFont& log) : m_log(log), m_freeType(std::make_unique<FreeType>()) {
  Open();
}

// Defined here because unique_ptr needs the complete FreeType type to delete it.
Font::~Font() = default;

void Font::Open() {
  const bool bold = m_log.weight >= 600;
  const FaceFile file = FindFaceFile(FamilyForFace(m_log.faceName, m_log.pitchAndFamily), bold, m_log.italic);
  // The library must exist before the face. If the face fails, the destructor still releases the
  // library.
  if (file.path.empty() || FT_Init_FreeType(&m_freeType->library) != 0 ||
      FT_New_Face(m_freeType->library, file.path.c_str(), file.index, &m_freeType->face) != 0) {
    return;
  }
  FT_Face face = m_freeType->face;
  m_path = file.path;
  m_embolden = file.emboldenMissing;
  m_slant = file.slantMissing;
  const int unitsPerEm = std::max<int>(face->units_per_EM, 1);
  std::int64_t ascentUnits = face->ascender;
  // FreeType gives the descender as negative below the baseline; here descent is positive.
  std::int64_t descentUnits = -std::int64_t{face->descender};
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 != nullptr) {
    ascentUnits = os2->usWinAscent;
    descentUnits = os2->usWinDescent;
  }
  m_ppem = PixelsWanted(m_log.height, ascentUnits, descentUnits, unitsPerEm);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m_ppem));
  m_ascent = Scaled(ascentUnits, m_ppem, unitsPerEm);
  m_descent = Scaled(descentUnits, m_ppem, unitsPerEm);
  // At least one row, so that the underline does not vanish at small sizes.
  m_underlineThickness = std::max(1, Scaled(face->underline_thickness, m_ppem, unitsPerEm));
  const double centre = -static_cast<double>(face->underline_position) * m_ppem / unitsPerEm;
  // The font gives the centre of the bar, so half the thickness is taken off to reach its first
  // row: centre 2 with thickness 2 gives floor(1.5) = 1.
  m_underlineOffset = static_cast<int>(std::floor(centre - m_underlineThickness / 2.0 + 0.5));
  for (int byte = 0; byte < 256; ++byte) {
    FT_Fixed advance = 0;
    const FT_UInt index = FT_Get_Char_Index(face, os::UnicodeOfCp1252(static_cast<std::uint8_t>(byte)));
    // A failed lookup leaves the advance at its initial zero.
    if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) == 0) {
      m_advances[byte] = Scaled(advance, m_ppem, unitsPerEm);
    }
  }
}

int Font::AdvanceOf(std::uint8_t byte) { return m_advances[byte]; }

Size Font::TextExtent(std::string_view text) {
  std::int64_t width = 0;
  // Without the cast, a signed char above 127 would index below the table.
  for (char c : text) width += m_advances[static_cast<std::uint8_t>(c)];
  return {static_cast<std::int32_t>(std::min<std::int64_t>(width, std::numeric_limits<std::int32_t>::max())), Height()};
}

// The reference holds only until a later call empties the cache. Blank results are cached too, so
// a failed drawing is not repeated on each use.
const Glyph& Font::GlyphOf(std::uint8_t byte) {
  std::unique_ptr<Glyph>& entry = m_glyphs[byte];
  if (entry == nullptr) {
    auto glyph = std::make_unique<Glyph>();
    Render(byte, *glyph);
    // The new glyph is still held outside the table here, so the clearing cannot destroy it.
    if (m_cachedBytes + glyph->coverage.size() > kGlyphCacheBytes) {
      for (auto& cached : m_glyphs) cached.reset();
      m_cachedBytes = 0;
    }
    m_cachedBytes += glyph->coverage.size();
    entry = std::move(glyph);
  }
  return *entry;
}

void Font::Render(std::uint8_t byte, Glyph& glyph) {
  // Set before the early returns, so a blank glyph still has its advance.
  glyph.advance = m_advances[byte];
  FT_Face face = m_freeType->face;
  if (face == nullptr) return;
  // Index 0 is the font's missing-glyph box.
  const FT_UInt index = FT_Get_Char_Index(face, os::UnicodeOfCp1252(byte));
  // Embedded bitmaps are refused because the bold and slant steps below work on the outline, and
  // so must come before rendering.
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return;
  FT_GlyphSlot slot = face->glyph;
  if (m_embolden) FT_GlyphSlot_Embolden(slot);
  if (m_slant) FT_GlyphSlot_Oblique(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
  for (int row = 0; row < glyph.rows; ++row) {
    // FreeType rows may be padded to the pitch, while coverage is packed to the width, so rows are
    // copied one by one.
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::copy(source, source + glyph.width, glyph.coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
  }
}

}  // namespace platform::gfx
