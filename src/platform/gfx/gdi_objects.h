#pragma once
// Brushes, pens and palettes. Objects are shared: a DC that selects one keeps it alive, so a
// caller letting go of an object that is still selected deletes it when the DC lets go.

#include <cstdint>
#include <memory>

#include "platform/gfx/colour.h"

namespace platform::gfx {

class Brush {
 public:
  explicit Brush(ColourRef colour) : m_colour(colour) {}
  ColourRef Colour() const { return m_colour; }

 private:
  ColourRef m_colour;
};

inline std::shared_ptr<Brush> CreateSolidBrush(ColourRef colour) { return std::make_shared<Brush>(colour); }

inline constexpr int kPenSolid = 0;

class Pen {
 public:
  Pen(int width, ColourRef colour) : m_width(width < 1 ? 1 : width), m_colour(colour) {}
  int Width() const { return m_width; }
  ColourRef Colour() const { return m_colour; }

 private:
  int m_width;
  ColourRef m_colour;
};

// Solid pens only; a width below 1 draws 1 pixel wide.
inline std::shared_ptr<Pen> CreatePen(int /*style*/, int width, ColourRef colour) {
  return std::make_shared<Pen>(width, colour);
}

// With 32-bit pixels a palette holds nothing: it is made and deleted, selected and realized,
// and changes no pixel.
class Palette {
 public:
  bool CreateHalftonePalette() {
    m_made = true;
    return true;
  }
  void DeleteObject() { m_made = false; }
  bool IsMade() const { return m_made; }

 private:
  bool m_made = false;
};

// The process-wide halftone palette: made at load without a palette, filled by the first window
// object and emptied by the last.
Palette& HalftonePalette();

}  // namespace platform::gfx
