/*
 * Computes the geometry, paints and pixel storage behind the skin's drawing. Canvas::Fill asks a
 * shape for its bounds and signed distances, turns these into a coverage per pixel, takes the
 * paint's colour at the pixel's centre and passes both to Blend. Pixels stay premultiplied doubles
 * until Words converts them to bytes, so overlapping fills do not pile up rounding errors of whole
 * byte steps.
 */
#include "canvas.h"

#include <array>

namespace ovskin {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Taylor series on -pi/4 .. pi/4, good to the last bit there.
double SinNear(double r) {
  const double r2 = r * r;
  double term = r;
  double sum = r;
  for (int n = 1; n <= 9; ++n) {
    // Each term comes from the one before: n = 1 gives -r^3/6, and n = 2 multiplies that by
    // -r^2/20 to give r^5/120.
    term *= -r2 / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

double CosNear(double r) {
  const double r2 = r * r;
  double term = 1;
  double sum = 1;
  for (int n = 1; n <= 9; ++n) {
    term *= -r2 / ((2 * n - 1) * (2 * n));
    sum += term;
  }
  return sum;
}

double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
Vec Minus(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
double Clamp01(double t) { return std::clamp(t, 0.0, 1.0); }

// Distance from p to the segment a b.
double SegmentDistance(Vec p, Vec a, Vec b) {
  const Vec ab = Minus(b, a);
  const Vec ap = Minus(p, a);
  const double length2 = Dot(ab, ab);
  // Clamping keeps the nearest point between the ends; a segment of no length counts as the point
  // a, which avoids a division by zero.
  const double t = length2 > 0 ? Clamp01(Dot(ap, ab) / length2) : 0;
  return Length(ap.x - ab.x * t, ap.y - ab.y * t);
}

// Positive on the right of a -> b as the eye sees it (y downward), scaled by the edge length.
double Side(Vec p, Vec a, Vec b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

std::uint8_t Byte(double value) { return static_cast<std::uint8_t>(std::clamp(std::floor(value + 0.5), 0.0, 255.0)); }

}  // namespace

Vec Direction(double degrees) {
  // Whole quarter turns first, so that the series only sees angles up to 45 degrees.
  const double quarters = std::floor(degrees / 90 + 0.5);
  const double r = (degrees - 90 * quarters) * kPi / 180;
  const double s = SinNear(r);
  const double c = CosNear(r);
  // floor, unlike a truncating remainder, keeps this in 0 to 3 for negative angles: -90 degrees
  // gives quarters -1 and quadrant 3, which points left. For 135 degrees, quarters is 2 and r is
  // -45 degrees, which points right and down.
  const int quadrant = static_cast<int>(quarters - 4 * std::floor(quarters / 4));
  const std::array<Vec, 4> turned{{{s, -c}, {c, s}, {-s, c}, {-c, -s}}};
  return turned[static_cast<std::size_t>(quadrant)];
}

double Grain(int x, int y, std::uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so the hash is the same everywhere. Its low 16 bits
  // are scaled at the end: 0 becomes -1 and 65535 becomes 1.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                    seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return (h & 0xFFFFu) / 32767.5 - 1;
}

Colour Mix(const Colour& a, const Colour& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double RoundRect::operator()(double x, double y) const {
  const double halfWidth = (box.right - box.left) / 2;
  const double halfHeight = (box.bottom - box.top) / 2;
  // qx and qy measure how far the point lies beyond the box shrunk by radius. For a box from 0 to
  // 10 with radius 2, the centre gives -3 for both and a distance of -5; the corner (10, 10) gives
  // 2 for both and about 0.83, so it is cut off.
  const double qx = std::abs(x - (box.left + halfWidth)) - (halfWidth - radius);
  const double qy = std::abs(y - (box.top + halfHeight)) - (halfHeight - radius);
  return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

double Capsule::operator()(double x, double y) const { return SegmentDistance({x, y}, from, to) - radius; }

Box Capsule::Bounds() const {
  return {std::min(from.x, to.x) - radius, std::min(from.y, to.y) - radius, std::max(from.x, to.x) + radius,
          std::max(from.y, to.y) + radius};
}

double Triangle::operator()(double x, double y) const {
  const Vec p{x, y};
  const double edge = std::min({SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
  const double ab = Side(p, a, b);
  const double bc = Side(p, b, c);
  const double ca = Side(p, c, a);
  // Equal signs on all three sides mean inside, whichever way round the corners are listed.
  const bool inside = (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
  return (inside ? -edge : edge) - radius;
}

Box Triangle::Bounds() const {
  return {std::min({a.x, b.x, c.x}) - radius, std::min({a.y, b.y, c.y}) - radius, std::max({a.x, b.x, c.x}) + radius,
          std::max({a.y, b.y, c.y}) + radius};
}

Rgba VerticalGradient::operator()(double, double y) const {
  // top and bottom must differ, as their difference is the divisor. From 10 to 20, y = 12.5 mixes
  // in a quarter of the bottom colour.
  return {Mix(topColour, bottomColour, Clamp01((y - top) / (bottom - top))), alpha};
}

Rgba RadialGradient::operator()(double x, double y) const {
  return {Mix(centreColour, edgeColour, Clamp01(Length(x - centre.x, y - centre.y) / radius)), 1};
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

// The position is not checked against the canvas; the caller must keep it inside.
void Canvas::Set(int x, int y, const Rgba& colour) {
  Pixel& pixel = m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
  pixel = {colour.colour.r * colour.alpha, colour.colour.g * colour.alpha, colour.colour.b * colour.alpha, colour.alpha};
}

void Canvas::Blend(int x, int y, const Rgba& colour, double coverage) {
  Pixel& pixel = m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
  // Coverage acts as further alpha: 0.5 of each gives 0.25. Red 200 on an empty pixel is then
  // stored as 50 with alpha 0.25, and Words divides it back to 200.
  const double a = colour.alpha * coverage;
  pixel.r = colour.colour.r * a + pixel.r * (1 - a);
  pixel.g = colour.colour.g * a + pixel.g * (1 - a);
  pixel.b = colour.colour.b * a + pixel.b * (1 - a);
  pixel.a = a + pixel.a * (1 - a);
}

std::vector<std::uint32_t> Canvas::Words() const {
  std::vector<std::uint32_t> words;
  words.reserve(m_pixels.size());
  for (const Pixel& pixel : m_pixels) {
    const std::uint8_t alpha = Byte(pixel.a * 255);
    // Leaving early also keeps the division below away from a zero alpha.
    if (alpha == 0) {
      words.push_back(0xFF000000u);
      continue;
    }
    const auto channel = [&](double premultiplied) { return std::uint32_t{Byte(premultiplied / pixel.a)}; };
    words.push_back(std::uint32_t{255u - alpha} << 24 | channel(pixel.r) << 16 | channel(pixel.g) << 8 | channel(pixel.b));
  }
  return words;
}

}  // namespace ovskin
