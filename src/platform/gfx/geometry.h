#pragma once
// Rectangles and points in the platform's RECT and POINT layout; header-only, so that the document
// needs no drawing library. A point is inside a rectangle when left <= x < right and
// top <= y < bottom. Coordinates come from outside data, so moves wrap in 32 bits instead of
// overflowing.

#include <algorithm>
#include <cstdint>

namespace platform::gfx {

// a + b and a - b in 32-bit wrapping arithmetic.
constexpr std::int32_t WrappedAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrappedSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;

  bool operator==(const Point&) const = default;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  bool operator==(const Rect&) const = default;

  std::int64_t Width() const { return std::int64_t{right} - left; }
  std::int64_t Height() const { return std::int64_t{bottom} - top; }
  bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
  bool Contains(Point p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }

  // The same size with the top-left corner at (x, y).
  Rect MovedTo(std::int32_t x, std::int32_t y) const {
    return {x, y, WrappedAdd(x, WrappedSub(right, left)), WrappedAdd(y, WrappedSub(bottom, top))};
  }
  Rect Offset(std::int32_t dx, std::int32_t dy) const { return MovedTo(WrappedAdd(left, dx), WrappedAdd(top, dy)); }
  // Left above right and top above bottom.
  Rect Normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  }
  // The common part; an empty rectangle (all zero) when there is none.
  Rect Intersect(const Rect& other) const {
    const Rect common{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                      std::min(bottom, other.bottom)};
    return common.IsEmpty() ? Rect{} : common;
  }
  // The smallest rectangle holding both; empty rectangles take no part.
  Rect Union(const Rect& other) const {
    if (other.IsEmpty()) return IsEmpty() ? Rect{} : *this;
    if (IsEmpty()) return other;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }
};

}  // namespace platform::gfx
