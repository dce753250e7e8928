// Lines, rectangles and polygons.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/stroke.h"

namespace platform::gfx {
namespace {

using Wide = __int128;

// floor(a / b) for b > 0.
Wide FloorDiv(Wide a, Wide b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// start + round(k d / n), round(v) = floor(v + 1/2).
std::int64_t Along(std::int64_t start, std::int64_t d, std::int64_t n, std::int64_t k) {
  // Doubling both terms keeps the half an integer, and 128 bits leave room for the product of two
  // large differences. Halves go up: d = 3, n = 6, k = 1 gives 12 / 12 = 1, while d = -3 gives 0.
  return start + static_cast<std::int64_t>(FloorDiv(Wide{2} * k * d + n, Wide{2} * n));
}

// The first k in [lo, hi] for which the monotone test holds; hi when none before it does.
template <typename Test>
std::int64_t FirstWhere(std::int64_t lo, std::int64_t hi, Test test) {
  // Steps below lo are known to fail the test; hi either passes it or is still the original end.
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (test(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// The steps k in [first, last) whose coordinate along one axis lies in [low, high).
void NarrowSteps(std::int64_t start, std::int64_t d, std::int64_t n, std::int64_t low, std::int64_t high,
                 std::int64_t& first, std::int64_t& last) {
  const auto at = [&](std::int64_t k) { return Along(start, d, n, k); };
  // A rising coordinate enters at low and leaves at high; a falling one enters below high and
  // leaves below low. With start 10, d = -4, n = 4 and [7, 9), the steps give 10, 9, 8, 7, so 2
  // and 3 remain. For d = 0 the tests are constant and keep all steps or none.
  if (d >= 0) {
    first = std::max(first, FirstWhere(0, n, [&](std::int64_t k) { return at(k) >= low; }));
    last = std::min(last, FirstWhere(0, n, [&](std::int64_t k) { return at(k) >= high; }));
  } else {
    first = std::max(first, FirstWhere(0, n, [&](std::int64_t k) { return at(k) < high; }));
    last = std::min(last, FirstWhere(0, n, [&](std::int64_t k) { return at(k) < low; }));
  }
}

DevicePoint ToDevice(Point p, Point origin) { return {std::int64_t{p.x} + origin.x, std::int64_t{p.y} + origin.y}; }

}  // namespace

// Takes one step per pixel along the longer axis and leaves out the end point. From (0,0) to (4,2)
// it sets (0,0), (1,1), (2,1), (3,2).
void Dc::WalkLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t pixel) {
  const std::int64_t dx = x1 - x0;
  const std::int64_t dy = y1 - y0;
  const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
  // n is the divisor in Along, so a line of no length must stop here; it sets no pixel.
  if (n == 0 || m_clip.IsEmpty()) return;
  const Rect box = m_clip.BoundingBox();
  std::int64_t first = 0;
  std::int64_t last = n;
  // Only the range of steps is cut. Positions still come from the original end points, so a
  // clipped line keeps the pixels of the whole one.
  NarrowSteps(x0, dx, n, box.left, box.right, first, last);
  NarrowSteps(y0, dy, n, box.top, box.bottom, first, last);
  for (std::int64_t k = first; k < last; ++k) PutPixel(Along(x0, dx, n, k), Along(y0, dy, n, k), pixel);
}

// Takes logical points and adds the origin itself, so callers must not pass device points.
void Dc::StrokeLines(std::span<const Point> points, bool closed) {
  std::vector<DevicePoint> device;
  device.reserve(points.size() + 1);
  for (const Point& p : points) device.push_back(ToDevice(p, m_origin));
  if (closed && !points.empty()) device.push_back(device.front());
  const std::uint32_t pixel = PixelOf(m_pen->Colour());
  if (m_pen->Width() <= 1) {
    // Each segment omits its end, which the next one sets as its start; the last point of an open
    // line stays unset.
    for (std::size_t i = 1; i < device.size(); ++i) WalkLine(device[i - 1].x, device[i - 1].y, device[i].x, device[i].y, pixel);
    return;
  }
  StrokePolyline(device, {static_cast<double>(m_pen->Width()), true, false}, DeviceRect::Of(m_clip.BoundingBox()),
                 [&](std::int64_t y, std::int64_t x, std::int64_t length, std::uint8_t) {
                   for (std::int64_t i = 0; i < length; ++i) PutPixel(x + i, y, pixel);
                 });
}

Point Dc::MoveTo(std::int32_t x, std::int32_t y) { return std::exchange(m_current, Point{x, y}); }

// Both ends are logical, so an origin changed since MoveTo shifts the whole segment.
bool Dc::LineTo(std::int32_t x, std::int32_t y) {
  const Point line[] = {m_current, {x, y}};
  StrokeLines(line, false);
  m_current = {x, y};
  return true;
}

bool Dc::Polyline(std::span<const Point> points) {
  if (points.size() < 2) return false;
  StrokeLines(points, false);
  return true;
}

bool Dc::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  const DeviceRect area = DeviceRect::Of(Rect{left, top, right, bottom}.Normalized()).Offset(m_origin.x, m_origin.y);
  FillDevice(area, PixelOf(m_brush->Colour()));
  const Rect r = Rect{left, top, right, bottom}.Normalized();
  // Right and bottom are exclusive, so the outline runs on the last column and row inside: 0 to 10
  // is outlined at 0 and 9. With no extent it falls back to the left or top edge.
  const std::int32_t lastX = r.right > r.left ? r.right - 1 : r.left;
  const std::int32_t lastY = r.bottom > r.top ? r.bottom - 1 : r.top;
  const Point outline[] = {{r.left, r.top}, {lastX, r.top}, {lastX, lastY}, {r.left, lastY}};
  StrokeLines(outline, true);
  return true;
}

// Fills the inside row by row with the even-odd rule, then strokes the closed outline over it.
bool Dc::Polygon(std::span<const Point> points) {
  if (points.size() < 2) return false;
  std::vector<DevicePoint> device;
  device.reserve(points.size());
  for (const Point& p : points) device.push_back(ToDevice(p, m_origin));
  std::int64_t top = device.front().y;
  std::int64_t bottom = top;
  for (const DevicePoint& p : device) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const DeviceRect box = DeviceRect::Of(m_clip.BoundingBox());
  const std::uint32_t pixel = PixelOf(m_brush->Colour());
  std::vector<std::int64_t> crossings;
  for (std::int64_t y = std::max(top, box.top); y < std::min(bottom, box.bottom); ++y) {
    crossings.clear();
    for (std::size_t i = 0; i < device.size(); ++i) {
      const DevicePoint& a = device[i];
      const DevicePoint& b = device[(i + 1) % device.size()];
      // An edge owns its upper end but not its lower one, so a vertex between two edges going the
      // same way counts once and each row gets an even number of crossings. Skipping level edges
      // also keeps the denominator from being zero.
      if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
      // ceil(x of the edge at y): pixels from there on are right of the edge.
      const Wide numerator = Wide{a.x} * (b.y - a.y) + Wide{y - a.y} * (b.x - a.x);
      const Wide denominator = b.y - a.y;
      // The signs are flipped to give FloorDiv a positive divisor. For the edge (0,0) to (5,2) at
      // y = 1 both directions give ceil(5 / 2) = 3.
      const Wide x = denominator > 0 ? -FloorDiv(-numerator, denominator) : -FloorDiv(numerator, -denominator);
      // Clamping before the cast keeps the value in range, and keeping crossings outside the box
      // preserves the pairing.
      crossings.push_back(static_cast<std::int64_t>(std::clamp<Wide>(x, box.left, box.right)));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 1; i < crossings.size(); i += 2) FillDevice({crossings[i - 1], y, crossings[i], y + 1}, pixel);
  }
  StrokeLines(points, true);
  return true;
}

}  // namespace platform::gfx
