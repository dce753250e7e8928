#pragma once
// The raster the skin's art is drawn on: shapes given by their signed distance (negative inside,
// in pixels), filled with a paint over premultiplied colour; only pixels near an edge are
// supersampled. Only exactly rounded arithmetic (+, -, *, /, square roots, floor) and no library
// trigonometry, so that every compiler and optimisation level gives the same pixels.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ovskin {

// Pixel (x, y) covers [x, x + 1) x [y, y + 1).
struct Vec {
  double x = 0;
  double y = 0;
};

struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// Channels 0 to 255, alpha 0 to 1.
struct Colour {
  double r = 0;
  double g = 0;
  double b = 0;
};

struct Rgba {
  Colour colour;
  double alpha = 1;
};

// Unit vector of an angle in degrees, 0 straight up, turning clockwise (y grows downward).
Vec Direction(double degrees);

// A fixed grain: the same value in -1 .. 1 for the same point and seed on every run.
double Grain(int x, int y, std::uint32_t seed);

Colour Mix(const Colour& a, const Colour& b, double t);

inline double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// ---- Shapes

struct Disc {
  Vec centre;
  double radius;
  double operator()(double x, double y) const { return Length(x - centre.x, y - centre.y) - radius; }
  Box Bounds() const { return {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius}; }
};

struct RoundRect {
  Box box;
  double radius;
  double operator()(double x, double y) const;
  Box Bounds() const { return box; }
};

// A line with round ends, radius half its width.
struct Capsule {
  Vec from;
  Vec to;
  double radius;
  double operator()(double x, double y) const;
  Box Bounds() const;
};

// A triangle grown by radius (0: its own edges).
struct Triangle {
  Vec a;
  Vec b;
  Vec c;
  double radius;
  double operator()(double x, double y) const;
  Box Bounds() const;
};

// The part of the first shape outside the second.
template <class Outer, class Inner>
struct Difference {
  Outer outer;
  Inner inner;
  double operator()(double x, double y) const { return std::max(outer(x, y), -inner(x, y)); }
  Box Bounds() const { return outer.Bounds(); }
};
template <class Outer, class Inner>
Difference(Outer, Inner) -> Difference<Outer, Inner>;

// ---- Paints: the colour and alpha at a point.

struct Solid {
  Colour colour;
  double alpha = 1;
  Rgba operator()(double, double) const { return {colour, alpha}; }
};

// From the top colour at y = top to the bottom colour at y = bottom, constant beyond.
struct VerticalGradient {
  double top;
  Colour topColour;
  double bottom;
  Colour bottomColour;
  double alpha = 1;
  Rgba operator()(double, double y) const;
};

// From the centre colour to the edge colour at the radius.
struct RadialGradient {
  Vec centre;
  double radius;
  Colour centreColour;
  Colour edgeColour;
  Rgba operator()(double x, double y) const;
};

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // Paints the shape over what is there.
  template <class Shape, class Paint>
  void Fill(const Shape& shape, const Paint& paint) {
    const Box bounds = shape.Bounds();
    const int left = std::max(0, static_cast<int>(std::floor(bounds.left)) - 1);
    const int top = std::max(0, static_cast<int>(std::floor(bounds.top)) - 1);
    const int right = std::min(m_width, static_cast<int>(std::ceil(bounds.right)) + 1);
    const int bottom = std::min(m_height, static_cast<int>(std::ceil(bounds.bottom)) + 1);
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const double coverage = Coverage(shape, x, y);
        if (coverage > 0) Blend(x, y, paint(x + 0.5, y + 0.5), coverage);
      }
    }
  }
  // Replaces the pixel.
  void Set(int x, int y, const Rgba& colour);

  // 0xTTRRGGBB words, rows from the top, T = 255 - alpha; a pixel without alpha is 0xFF000000.
  std::vector<std::uint32_t> Words() const;

 private:
  struct Pixel {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
  };

  static constexpr int kSamples = 8;
  // A pixel whose centre lies farther than this from the edge is wholly inside or outside.
  static constexpr double kHalfDiagonal = 0.7072;

  template <class Shape>
  static double Coverage(const Shape& shape, int x, int y) {
    const double distance = shape(x + 0.5, y + 0.5);
    if (distance <= -kHalfDiagonal) return 1;
    if (distance >= kHalfDiagonal) return 0;
    int inside = 0;
    for (int j = 0; j < kSamples; ++j) {
      for (int i = 0; i < kSamples; ++i) {
        if (shape(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples) < 0) ++inside;
      }
    }
    return inside / static_cast<double>(kSamples * kSamples);
  }
  void Blend(int x, int y, const Rgba& colour, double coverage);

  int m_width;
  int m_height;
  std::vector<Pixel> m_pixels;
};

}  // namespace ovskin
