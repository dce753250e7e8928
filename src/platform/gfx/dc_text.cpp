// Text: cells from the left, right or centre of the reference point at the top of the cell.
#include <limits>
#include <utility>

#include "platform/gfx/dc.h"

namespace platform::gfx {
namespace {

// A quarter of the range leaves room to add or subtract coordinates without overflow.
constexpr DeviceRect kEverywhere{std::numeric_limits<std::int64_t>::min() / 4, std::numeric_limits<std::int64_t>::min() / 4,
                                 std::numeric_limits<std::int64_t>::max() / 4, std::numeric_limits<std::int64_t>::max() / 4};

}  // namespace

// Like the setters below, returns the previous value so that the caller can restore it.
unsigned Dc::SetTextAlign(unsigned align) { return std::exchange(m_textAlign, align); }

ColourRef Dc::SetTextColor(ColourRef colour) { return std::exchange(m_textColour, colour); }

ColourRef Dc::SetBkColor(ColourRef colour) { return std::exchange(m_backColour, colour); }

int Dc::SetBkMode(int mode) { return std::exchange(m_backMode, mode); }

Size Dc::GetTextExtentPoint32(std::string_view text) { return GetFont()->TextExtent(text); }

bool Dc::TextOut(std::int32_t x, std::int32_t y, std::string_view text) { return ExtTextOut(x, y, 0, nullptr, text); }

// Paints from back to front: the opaque rectangle, the text cell, the glyphs, then the underline.
// Without a rectangle the opaque and clipped options have no effect.
bool Dc::ExtTextOut(std::int32_t x, std::int32_t y, unsigned options, const Rect* rect, std::string_view text) {
  Font& font = *GetFont();
  const std::int64_t width = font.TextExtent(text).cx;
  std::int64_t left = std::int64_t{x} + m_origin.x;
  // Centre must match in all its bits before right is considered. A width of 7 moves the start
  // left by 3.
  if ((m_textAlign & kAlignCentre) == kAlignCentre) {
    left -= width / 2;
  } else if ((m_textAlign & kAlignRight) != 0) {
    left -= width;
  }
  const std::int64_t top = std::int64_t{y} + m_origin.y;
  const DeviceRect box = rect != nullptr ? DeviceRect::Of(*rect).Offset(m_origin.x, m_origin.y) : kEverywhere;
  if ((options & kTextOutOpaque) != 0 && rect != nullptr) FillDevice(box, PixelOf(m_backColour));
  const DeviceRect limit = (options & kTextOutClipped) != 0 && rect != nullptr ? box : kEverywhere;
  // The cell spans the summed advances, so ink that overhangs it gets no background.
  if (m_backMode == kOpaque) FillDevice(DeviceRect{left, top, left + width, top + font.Height()}.Intersect(limit), PixelOf(m_backColour));

  const std::uint32_t pixel = PixelOf(m_textColour);
  const std::int64_t baseline = top + font.Ascent();
  std::int64_t pen = left;
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    // The glyph must be used at once: a later GlyphOf may empty the cache that owns it.
    DrawGlyph(font.GlyphOf(byte), pen, baseline, limit, pixel);
    // These are the advances TextExtent summed, so the pen ends at the right edge of the cell.
    pen += font.AdvanceOf(byte);
  }
  if (font.GetLogFont().underline) {
    const std::int64_t underline = baseline + font.UnderlineOffset();
    FillDevice(DeviceRect{left, underline, left + width, underline + font.UnderlineThickness()}.Intersect(limit), pixel);
  }
  return true;
}

void Dc::DrawGlyph(const Glyph& glyph, std::int64_t penX, std::int64_t baseline, const DeviceRect& limit,
                   std::uint32_t pixel) {
  // The bearings place the bitmap relative to the pen: with the baseline at 20 and top 9, the
  // first row is 11.
  const std::int64_t gx = penX + glyph.left;
  const std::int64_t gy = baseline - glyph.top;
  const DeviceRect ink = DeviceRect{gx, gy, gx + glyph.width, gy + glyph.rows}.Intersect(limit);
  // A glyph without coverage, such as a blank one, ends here.
  if (ink.IsEmpty()) return;
  for (const Rect& part : m_clip.Rects()) {
    const DeviceRect cut = ink.Intersect(DeviceRect::Of(part));
    for (std::int64_t y = cut.top; y < cut.bottom; ++y) {
      std::uint32_t* row = m_bitmap->Row(static_cast<int>(y));
      // Offsets count from the unclipped corner, so a glyph cut at the top or left still reads its
      // matching coverage: with gy = 11 and cut.top = 13, reading starts at row 2.
      const std::uint8_t* coverage = glyph.coverage.data() + (y - gy) * glyph.width;
      for (std::int64_t x = cut.left; x < cut.right; ++x) {
        const std::uint8_t a = coverage[x - gx];
        if (a != 0) row[x] = MixPixel(row[x], pixel, a);
      }
    }
  }
}

}  // namespace platform::gfx
