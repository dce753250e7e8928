#pragma once
// Device contexts: a memory DC draws into the bitmap selected into it; the windows' paint DCs
// derive from the same class and give the base clip region. Logical coordinates are device
// coordinates minus the viewport origin; there is no window origin. Every coordinate may be
// anywhere in 32 bits: shapes are clipped before they are walked.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/device_rect.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/region.h"

namespace platform::gfx {

// GetDeviceCaps index.
inline constexpr int kBitsPixel = 12;
// Answers of the clip calls.
inline constexpr int kRegionError = 0;
inline constexpr int kNullRegion = 1;
inline constexpr int kSimpleRegion = 2;
inline constexpr int kComplexRegion = 3;
// Text alignment (the reference point is the top of the cell), background modes, ExtTextOut options.
inline constexpr unsigned kAlignLeft = 0;
inline constexpr unsigned kAlignRight = 2;
inline constexpr unsigned kAlignCentre = 6;
inline constexpr int kTransparent = 1;
inline constexpr int kOpaque = 2;
inline constexpr unsigned kTextOutOpaque = 2;
inline constexpr unsigned kTextOutClipped = 4;

class Dc {
 public:
  Dc();
  virtual ~Dc();
  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;

  // Each returns the object selected before. Selecting a bitmap resets the clip to it.
  std::shared_ptr<Bitmap> SelectObject(std::shared_ptr<Bitmap> bitmap);
  std::shared_ptr<Font> SelectObject(std::shared_ptr<Font> font);
  std::shared_ptr<Pen> SelectObject(std::shared_ptr<Pen> pen);
  std::shared_ptr<Brush> SelectObject(std::shared_ptr<Brush> brush);
  const std::shared_ptr<Bitmap>& GetBitmap() const { return m_bitmap; }
  // The selected font, or the stock font when none is.
  const std::shared_ptr<Font>& GetFont();

  // Palettes change nothing with 32-bit pixels.
  Palette* SelectPalette(Palette* palette, bool forceBackground);
  unsigned RealizePalette() { return 0; }
  // BITSPIXEL answers 32 unless a test makes the DC report another depth.
  int GetDeviceCaps(int index) const;
  void SetReportedBitsPerPixel(int bits) { m_bitsPerPixel = bits; }

  Point SetViewportOrg(std::int32_t x, std::int32_t y);
  Point OffsetViewportOrg(std::int32_t dx, std::int32_t dy);
  Point GetViewportOrg() const { return m_origin; }
  Point DPtoLP(Point p) const;
  Point LPtoDP(Point p) const;
  Rect DPtoLP(const Rect& r) const;
  Rect LPtoDP(const Rect& r) const;

  // Null returns to the base region; a region is in device coordinates and kept within the base.
  int SelectClipRgn(const Region* region);
  int IntersectClipRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  int IntersectClipRect(const Rect& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
  // The clip's bounding box in logical coordinates.
  int GetClipBox(Rect* box) const;
  bool RectVisible(const Rect& logical) const;
  // In device coordinates.
  const Region& GetClipRegion() const { return m_clip; }

  void FillRect(const Rect& r, const Brush& brush);
  void FillSolidRect(const Rect& r, ColourRef colour);
  void FillSolidRect(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy, ColourRef colour);
  // One pixel in logical coordinates, clipped like any fill.
  void SetPixel(std::int32_t x, std::int32_t y, ColourRef colour) { FillSolidRect(x, y, 1, 1, colour); }

  // Lines with the selected pen; the end point of a 1-pixel line is not drawn.
  Point MoveTo(std::int32_t x, std::int32_t y);
  bool LineTo(std::int32_t x, std::int32_t y);
  bool Polyline(std::span<const Point> points);
  // Outline with the pen on left .. right - 1 and top .. bottom - 1, inside with the brush.
  bool Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  // Inside (even-odd; a point on a left or top edge is in, on a right or bottom edge out) with
  // the brush, then the closed outline with the pen.
  bool Polygon(std::span<const Point> points);

  // Copies honour both viewport origins and this DC's clip. The keyed copy keeps the destination
  // wherever the source pixel is the key colour.
  bool BitBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const Dc& source, std::int32_t sourceX,
              std::int32_t sourceY);
  bool KeyedBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const Dc& source,
                std::int32_t sourceX, std::int32_t sourceY, ColourRef key);

  unsigned SetTextAlign(unsigned align);
  unsigned GetTextAlign() const { return m_textAlign; }
  ColourRef SetTextColor(ColourRef colour);
  ColourRef GetTextColor() const { return m_textColour; }
  ColourRef SetBkColor(ColourRef colour);
  ColourRef GetBkColor() const { return m_backColour; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_backMode; }
  Size GetTextExtentPoint32(std::string_view text);
  bool TextOut(std::int32_t x, std::int32_t y, std::string_view text);
  // options: kTextOutOpaque fills the rectangle with the background colour, kTextOutClipped clips
  // the text to it.
  bool ExtTextOut(std::int32_t x, std::int32_t y, unsigned options, const Rect* rect, std::string_view text);

  // Inverts the rectangle's 1-pixel frame (logical coordinates); drawing it twice restores the
  // pixels. An empty rectangle inverts nothing.
  void DrawDragRect(const Rect& r);

  // Anti-aliased polyline: integer points are pixel centres; round joins, flat caps; each pixel
  // is mixed with a = (coverage x alpha + 127) / 255.
  void AntiAliasedPolyline(std::span<const Point> points, float width, ColourRef colour, std::uint8_t alpha);

 protected:
  // The region a derived DC may draw in, in device coordinates; the clip returns to it.
  void SetBaseRegion(const Region& base);

 private:
  void ResetBase();
  void FillDevice(const DeviceRect& area, std::uint32_t pixel);
  void PutPixel(std::int64_t x, std::int64_t y, std::uint32_t pixel);
  void WalkLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t pixel);
  void StrokeLines(std::span<const Point> points, bool closed);
  bool Copy(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const Dc& source, std::int32_t sourceX,
            std::int32_t sourceY, std::optional<std::uint32_t> key);
  void DrawGlyph(const Glyph& glyph, std::int64_t penX, std::int64_t baseline, const DeviceRect& limit, std::uint32_t pixel);

  std::shared_ptr<Bitmap> m_bitmap;
  std::shared_ptr<Font> m_font;
  std::shared_ptr<Pen> m_pen;
  std::shared_ptr<Brush> m_brush;
  Palette* m_palette = nullptr;
  int m_bitsPerPixel = 32;
  Point m_origin;
  std::optional<Region> m_derivedBase;
  Region m_base;
  Region m_clip;
  Point m_current;
  unsigned m_textAlign = kAlignLeft;
  ColourRef m_textColour = 0;
  ColourRef m_backColour = Rgb(255, 255, 255);
  int m_backMode = kOpaque;
};

}  // namespace platform::gfx
