#pragma once
// Rectangles and points of the document's views, in the archive's RECT and POINT layout.
// Coordinates come from outside data, so moves wrap in 32 bits instead of overflowing.

#include <cstdint>

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  bool operator==(const Rect&) const = default;

  // The same size with the top-left corner at (x, y).
  Rect MovedTo(std::int32_t x, std::int32_t y) const {
    return {x, y, Wrapped(x, right, left), Wrapped(y, bottom, top)};
  }
  Rect Offset(std::int32_t dx, std::int32_t dy) const { return MovedTo(Wrapped(left, dx, 0), Wrapped(top, dy, 0)); }

 private:
  // a + b - c in 32-bit wrapping arithmetic.
  static std::int32_t Wrapped(std::int32_t a, std::int32_t b, std::int32_t c) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b) -
                                     static_cast<std::uint32_t>(c));
  }
};

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;

  bool operator==(const Point&) const = default;
};
