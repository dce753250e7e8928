/*
 * Keeps a polyline's points and its rect consistent, paints the line and tests the mouse against
 * it. MoveTo starts a new list and LineTo extends it; FitRectToPoints then derives the rect, and
 * has to follow a change of points for the repainted area to match. Hit testing goes from the rect
 * to each segment's box and last to the distance from the line, which rests on a vector
 * projection.
 */
#include "gui/multi_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gfx/dc.h"
#include "platform/gfx/device_rect.h"

using platform::gfx::ClampToInt32;

namespace {

bool& AntiAliasing() {
  static bool available = true;
  return available;
}

constexpr std::uint8_t kAlpha = 143;
constexpr std::int64_t kMargin = 3;

}  // namespace

void MultiLine::SetAntiAliasing(bool available) { AntiAliasing() = available; }

bool MultiLine::HasAntiAliasing() { return AntiAliasing(); }

MultiLine::MultiLine() { SetFlag(visual_flags::kTemporary, true); }

MultiLine::~MultiLine() {
  // Comes before Close, because InvalidateSelf does nothing on a visual that is not open.
  InvalidateSelf();
  Close();
}

void MultiLine::MoveTo(std::int32_t x, std::int32_t y) { m_points.assign(1, Point{x, y}); }

void MultiLine::LineTo(std::int32_t x, std::int32_t y) { m_points.push_back({x, y}); }

// Points (0,0) and (10,5) in a rect at (100,50) give the box -3, -3, 13, 8. The points become
// (3,3) and (13,8), and the rect 97, 47, 113, 58. A second call finds the box 0, 0, 16, 11 and
// changes nothing, so opening may fit an already fitted line again.
void MultiLine::FitRectToPoints() {
  if (m_points.empty()) return;
  // In 64 bits: points anywhere in 32 bits, grown by the margin, must not wrap.
  std::int64_t left = std::numeric_limits<std::int64_t>::max();
  std::int64_t top = left;
  std::int64_t right = std::numeric_limits<std::int64_t>::min();
  std::int64_t bottom = right;
  for (const Point p : m_points) {
    left = std::min<std::int64_t>(left, p.x);
    top = std::min<std::int64_t>(top, p.y);
    right = std::max<std::int64_t>(right, p.x);
    bottom = std::max<std::int64_t>(bottom, p.y);
  }
  left -= kMargin;
  top -= kMargin;
  right += kMargin;
  bottom += kMargin;
  for (Point& p : m_points) p = {ClampToInt32(p.x - left), ClampToInt32(p.y - top)};
  const Rect r = GetRect();
  SetRect({ClampToInt32(r.left + left), ClampToInt32(r.top + top), ClampToInt32(r.left + right), ClampToInt32(r.top + bottom)});
}

Point MultiLine::GetPreferredSize() {
  const Rect r = GetRect();
  return {ClampToInt32(r.Width()), ClampToInt32(r.Height())};
}

void MultiLine::Open() {
  FitRectToPoints();
  CPaintObject::Open();
}

bool MultiLine::HitTest(Point point) {
  if (!CVisualOb::HitTest(point)) return false;
  for (std::size_t i = 1; i < m_points.size(); ++i) {
    const Point a = m_points[i - 1];
    const Point b = m_points[i];
    // The 2 extra widen the target: a pen of 2 gives a width of 4, so a hit reaches 2 pixels to
    // either side.
    if (NearLine(a.x, a.y, b.x, b.y, point.x, point.y, m_penWidth + 2)) return true;
  }
  return false;
}

void MultiLine::Draw(platform::gfx::Dc& dc) {
  if (m_points.size() < 2) return;
  const bool selected = IsSelected();
  const int width = selected ? m_penWidth * 2 : m_penWidth;
  if (HasAntiAliasing()) {
    // Both ways of drawing run from the last point to the first.
    const std::vector<Point> backwards(m_points.rbegin(), m_points.rend());
    dc.AntiAliasedPolyline(backwards, static_cast<float>(width), m_colour, selected ? 255 : kAlpha);
    return;
  }
  const auto previous = dc.SelectObject(platform::gfx::CreatePen(platform::gfx::kPenSolid, width, m_colour));
  dc.MoveTo(m_points.back().x, m_points.back().y);
  for (auto p = std::next(m_points.rbegin()); p != m_points.rend(); ++p) dc.LineTo(p->x, p->y);
  // The pen that was selected before goes back, so later drawing on this DC does not inherit the
  // line's.
  dc.SelectObject(previous);
}

// ---- Geometry

LineParts DecomposeOnLine(double vx, double vy, double ux, double uy) {
  // For v (3,4) on u (10,0), k is 0.3, so along is 3 and across is 4. A zero u would divide by
  // zero.
  const double k = (vx * ux + vy * uy) / (ux * ux + uy * uy);
  const double px = k * ux;
  const double py = k * uy;
  return {std::hypot(px, py), std::hypot(vx - px, vy - py)};
}

double DistanceToLine(Point a, Point b, Point p) {
  // Subtracts as doubles, since the difference of two 32-bit coordinates can overflow 32 bits.
  const auto d = [](std::int32_t to, std::int32_t from) { return static_cast<double>(to) - static_cast<double>(from); };
  return DecomposeOnLine(d(p.x, a.x), d(p.y, a.y), d(b.x, a.x), d(b.y, a.y)).across;
}

bool NearLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t px, std::int32_t py,
              int width) {
  const std::int64_t half = std::max(width / 2, 1);
  // DistanceToLine measures to the endless line; these two box checks limit the hit to the
  // segment's own stretch. The sums are 64-bit so that ends near the 32-bit limits do not wrap.
  if (px < std::int64_t{std::min(x1, x2)} - half || px > std::int64_t{std::max(x1, x2)} + half) return false;
  if (py < std::int64_t{std::min(y1, y2)} - half || py > std::int64_t{std::max(y1, y2)} + half) return false;
  if (x1 == x2 && y1 == y2) return false;
  return DistanceToLine({x1, y1}, {x2, y2}, {px, py}) <= static_cast<double>(half);
}
