/*
 * Draws into the selected bitmap through a clip region kept in device coordinates. Fills and
 * copies add the viewport origin in 64 bits, cut the result against each rectangle of the clip and
 * then write rows directly. That is sound because the clip always lies within the base region, and
 * the base within the bitmap; with no bitmap both are empty. Code that changes the bitmap, the
 * base or the clip must keep this nesting, since the writing loops do no bounds checks of their
 * own.
 */
#include "platform/gfx/dc.h"

#include <cstring>
#include <limits>
#include <utility>

namespace platform::gfx {
namespace {

int KindOf(const Region& region) {
  if (region.IsEmpty()) return kNullRegion;
  return region.Rects().size() == 1 ? kSimpleRegion : kComplexRegion;
}

}  // namespace

// A pen and a brush are present from the start, and the selecting calls ignore null ones, so
// neither member becomes null.
Dc::Dc() : m_pen(CreatePen(kPenSolid, 1, 0)), m_brush(CreateSolidBrush(Rgb(255, 255, 255))) {}

Dc::~Dc() = default;

std::shared_ptr<Bitmap> Dc::SelectObject(std::shared_ptr<Bitmap> bitmap) {
  std::swap(m_bitmap, bitmap);
  // Has to follow the swap, as the base is computed from the new bitmap. A clip set earlier is
  // lost.
  ResetBase();
  return bitmap;
}

// Null is accepted here, unlike for pens and brushes, and makes GetFont fall back to the stock
// font. The first selection returns null, not the stock font.
std::shared_ptr<Font> Dc::SelectObject(std::shared_ptr<Font> font) { return std::exchange(m_font, std::move(font)); }

std::shared_ptr<Pen> Dc::SelectObject(std::shared_ptr<Pen> pen) {
  // For null nothing is swapped and null is returned, so the result is then not the selected pen.
  if (pen != nullptr) std::swap(m_pen, pen);
  return pen;
}

std::shared_ptr<Brush> Dc::SelectObject(std::shared_ptr<Brush> brush) {
  if (brush != nullptr) std::swap(m_brush, brush);
  return brush;
}

// The reference may be to the member itself, so a later font selection changes what the caller
// sees through it.
const std::shared_ptr<Font>& Dc::GetFont() {
  // One per thread: a font's glyph cache is not shared between threads.
  thread_local const std::shared_ptr<Font> stock = CreateFontIndirect(LogFont{0, 400, false, false, 0, "System"});
  return m_font != nullptr ? m_font : stock;
}

Palette* Dc::SelectPalette(Palette* palette, bool) { return std::exchange(m_palette, palette); }

int Dc::GetDeviceCaps(int index) const { return index == kBitsPixel ? m_bitsPerPixel : 0; }

Point Dc::SetViewportOrg(std::int32_t x, std::int32_t y) { return std::exchange(m_origin, Point{x, y}); }

Point Dc::OffsetViewportOrg(std::int32_t dx, std::int32_t dy) {
  return SetViewportOrg(WrappedAdd(m_origin.x, dx), WrappedAdd(m_origin.y, dy));
}

Point Dc::DPtoLP(Point p) const { return {WrappedSub(p.x, m_origin.x), WrappedSub(p.y, m_origin.y)}; }
Point Dc::LPtoDP(Point p) const { return {WrappedAdd(p.x, m_origin.x), WrappedAdd(p.y, m_origin.y)}; }
// The origin is negated through WrappedSub because -2^31 has no positive 32-bit counterpart.
Rect Dc::DPtoLP(const Rect& r) const { return r.Offset(WrappedSub(0, m_origin.x), WrappedSub(0, m_origin.y)); }
Rect Dc::LPtoDP(const Rect& r) const { return r.Offset(m_origin.x, m_origin.y); }

void Dc::SetBaseRegion(const Region& base) {
  // Remembered apart from m_base, so that selecting another bitmap later can apply it again to the
  // new surface.
  m_derivedBase = base;
  ResetBase();
}

void Dc::ResetBase() {
  const Region surface = m_bitmap != nullptr ? Region(Rect{0, 0, m_bitmap->Width(), m_bitmap->Height()}) : Region();
  m_base = m_derivedBase.has_value() ? m_derivedBase->Intersect(surface) : surface;
  m_clip = m_base;
}

int Dc::SelectClipRgn(const Region* region) {
  // Cut against the base, not the current clip: a new region replaces the earlier one and may be
  // larger than it.
  m_clip = region == nullptr ? m_base : region->Intersect(m_base);
  return KindOf(m_clip);
}

int Dc::IntersectClipRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  // Clamped, not wrapped: with an origin of 10, a right edge of 2147483647 stays there, where
  // wrapping would make it negative and lose the rectangle.
  const Rect device{ClampToInt32(std::int64_t{left} + m_origin.x), ClampToInt32(std::int64_t{top} + m_origin.y),
                    ClampToInt32(std::int64_t{right} + m_origin.x), ClampToInt32(std::int64_t{bottom} + m_origin.y)};
  m_clip = m_clip.Intersect(Region(device));
  return KindOf(m_clip);
}

// The box is written even when the clip is empty, as a default Rect without the origin applied.
int Dc::GetClipBox(Rect* box) const {
  *box = m_clip.IsEmpty() ? Rect{} : DPtoLP(m_clip.BoundingBox());
  return KindOf(m_clip);
}

bool Dc::RectVisible(const Rect& logical) const {
  const DeviceRect device = DeviceRect::Of(logical).Offset(m_origin.x, m_origin.y);
  for (const Rect& part : m_clip.Rects()) {
    if (!device.Intersect(DeviceRect::Of(part)).IsEmpty()) return true;
  }
  return false;
}

void Dc::FillDevice(const DeviceRect& area, std::uint32_t pixel) {
  for (const Rect& part : m_clip.Rects()) {
    const DeviceRect cut = area.Intersect(DeviceRect::Of(part));
    if (cut.IsEmpty()) continue;
    for (std::int64_t y = cut.top; y < cut.bottom; ++y) {
      // The cut lies inside the clip and so inside the bitmap, which makes the narrowing cast and
      // the pointer arithmetic valid. Row counts from the top for either storage order.
      std::fill(m_bitmap->Row(static_cast<int>(y)) + cut.left, m_bitmap->Row(static_cast<int>(y)) + cut.right, pixel);
    }
  }
}

void Dc::PutPixel(std::int64_t x, std::int64_t y, std::uint32_t pixel) {
  // Rejected before the cast, which would otherwise fold far coordinates into view: 4294967296
  // would become 0.
  if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max() ||
      y < std::numeric_limits<std::int32_t>::min() || y > std::numeric_limits<std::int32_t>::max()) {
    return;
  }
  const Point p{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
  if (m_clip.Contains(p)) m_bitmap->Row(p.y)[p.x] = pixel;
}

void Dc::DrawDragRect(const Rect& r) {
  if (m_bitmap == nullptr || r.IsEmpty()) return;
  const Rect box = m_clip.BoundingBox();
  const auto invert = [&](std::int64_t x, std::int64_t y) {
    x += m_origin.x;
    y += m_origin.y;
    // Tested in 64 bits before the casts below, which then cannot change the value.
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return;
    const Point p{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    // Flips the three colour bytes and leaves the top one. A second flip restores the pixel, so
    // within one call no pixel may be visited twice.
    if (m_clip.Contains(p)) m_bitmap->Row(p.y)[p.x] ^= 0x00FFFFFFu;
  };
  // Only the part of each edge inside the clip is walked: a huge rectangle costs its visible part.
  const std::int64_t x0 = std::max<std::int64_t>(r.left, std::int64_t{box.left} - m_origin.x);
  // The last column is included in the walk. The limit from the box is one too far, as box.right
  // is exclusive, but invert drops that column.
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{r.right} - 1, std::int64_t{box.right} - m_origin.x);
  // The side edges leave out the first and last rows, whose corners the horizontal edges have
  // already flipped. For top 0 and bottom 4 they cover rows 1 and 2.
  const std::int64_t y0 = std::max<std::int64_t>(std::int64_t{r.top} + 1, std::int64_t{box.top} - m_origin.y);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{r.bottom} - 2, std::int64_t{box.bottom} - m_origin.y);
  for (std::int64_t x = x0; x <= x1; ++x) {
    invert(x, r.top);
    // In a rectangle one row high both edges are the same row, and a second flip would undo the
    // first. The width test below does the same for a single column.
    if (r.Height() > 1) invert(x, std::int64_t{r.bottom} - 1);
  }
  for (std::int64_t y = y0; y <= y1; ++y) {
    invert(r.left, y);
    if (r.Width() > 1) invert(std::int64_t{r.right} - 1, y);
  }
}

void Dc::FillRect(const Rect& r, const Brush& brush) {
  FillDevice(DeviceRect::Of(r).Offset(m_origin.x, m_origin.y), PixelOf(brush.Colour()));
}

void Dc::FillSolidRect(const Rect& r, ColourRef colour) {
  FillDevice(DeviceRect::Of(r).Offset(m_origin.x, m_origin.y), PixelOf(colour));
}

void Dc::FillSolidRect(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy, ColourRef colour) {
  // Widened before adding, so neither the origin nor the size can overflow the edges.
  const std::int64_t left = std::int64_t{x} + m_origin.x;
  const std::int64_t top = std::int64_t{y} + m_origin.y;
  FillDevice({left, top, left + cx, top + cy}, PixelOf(colour));
}

bool Dc::BitBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const Dc& source,
                std::int32_t sourceX, std::int32_t sourceY) {
  return Copy(x, y, width, height, source, sourceX, sourceY, std::nullopt);
}

bool Dc::KeyedBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const Dc& source,
                  std::int32_t sourceX, std::int32_t sourceY, ColourRef key) {
  // The key is turned into pixel order here, because Copy compares it with stored pixels.
  return Copy(x, y, width, height, source, sourceX, sourceY, PixelOf(key));
}

bool Dc::Copy(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const Dc& source,
              std::int32_t sourceX, std::int32_t sourceY, std::optional<std::uint32_t> key) {
  if (m_bitmap == nullptr || source.m_bitmap == nullptr) return false;
  const Bitmap& from = *source.m_bitmap;
  // Device of both sides; the source is read only inside its own bitmap.
  const std::int64_t dx = std::int64_t{x} + m_origin.x;
  const std::int64_t dy = std::int64_t{y} + m_origin.y;
  // Source position minus destination position, so that destination + shift is the source pixel.
  // Copying from 3 to 10 with both origins 0 gives -7, and destination 10 reads source 3.
  const std::int64_t shiftX = std::int64_t{sourceX} + source.m_origin.x - dx;
  const std::int64_t shiftY = std::int64_t{sourceY} + source.m_origin.y - dy;
  // The source bitmap's bounds moved into destination coordinates. Cutting the area with them
  // keeps each read inside the source; destination pixels without a source pixel stay unchanged.
  const DeviceRect readable = DeviceRect{0, 0, from.Width(), from.Height()}.Offset(-shiftX, -shiftY);
  const DeviceRect area = DeviceRect{dx, dy, dx + width, dy + height}.Intersect(readable);
  // Overlapping copies within one bitmap read rows in the direction that keeps them intact.
  const bool upward = &from == m_bitmap.get() && shiftY < 0;
  for (const Rect& part : m_clip.Rects()) {
    const DeviceRect cut = area.Intersect(DeviceRect::Of(part));
    if (cut.IsEmpty()) continue;
    for (std::int64_t i = 0; i < cut.bottom - cut.top; ++i) {
      const std::int64_t row = upward ? cut.bottom - 1 - i : cut.top + i;
      const std::uint32_t* in = from.Row(static_cast<int>(row + shiftY)) + (cut.left + shiftX);
      std::uint32_t* out = m_bitmap->Row(static_cast<int>(row)) + cut.left;
      const std::int64_t count = cut.right - cut.left;
      if (!key.has_value()) {
        // The spans may overlap when a bitmap is copied sideways onto itself, which memcpy would
        // not allow.
        std::memmove(out, in, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
        continue;
      }
      for (std::int64_t c = 0; c < count; ++c) {
        // The top byte is ignored in the comparison but copied with the pixel.
        if ((in[c] & 0xFFFFFFu) != *key) out[c] = in[c];
      }
    }
  }
  // Also true when clipping left nothing to copy; false means only that one side has no bitmap.
  return true;
}

}  // namespace platform::gfx
