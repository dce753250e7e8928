#pragma once
// A painted polyline: points in the visual's own coordinates, drawn anti-aliased with a pen of
// a width and a colour, and hit by the mouse only near its segments. It lies on layer 0, below
// every object of a higher layer. Connection lines (CLineWnd) derive from it.

#include <cstdint>
#include <vector>

#include "gui/paint_object.h"
#include "platform/gfx/colour.h"

class MultiLine : public CPaintObject {
 public:
  // Whether drawing has anti-aliasing; without it lines take a plain pen. Process-wide: the
  // drawing layer always has it, so only tests turn it off.
  static void SetAntiAliasing(bool available);
  static bool HasAntiAliasing();

  MultiLine();
  // Repaints the area it covered.
  ~MultiLine() override;

  void MoveTo(std::int32_t x, std::int32_t y);
  void LineTo(std::int32_t x, std::int32_t y);
  // The points' box grown by 3 on every side becomes the rect (in the parent's coordinates) and
  // the points are made relative to it. Nothing without points.
  void FitRectToPoints();
  void Open() override;
  // The box its points need (once fitted), so that a layout keeps it whole.
  Point GetPreferredSize() override;
  int GetLayer() const override { return 0; }
  // Inside the client area and within (pen width + 2) / 2 of a segment.
  bool HitTest(Point point) override;
  // At alpha 143, or twice as wide and opaque when selected; nothing under two points.
  void Draw(platform::gfx::Dc& dc) override;

  const std::vector<Point>& GetPoints() const { return m_points; }
  void ClearPoints() { m_points.clear(); }
  void SetColour(platform::gfx::ColourRef colour) { m_colour = colour; }
  void SetPenWidth(int width) { m_penWidth = width; }
  int GetPenWidth() const { return m_penWidth; }

 private:
  std::vector<Point> m_points;
  platform::gfx::ColourRef m_colour = 0;
  int m_penWidth = 1;
};

// The lengths of v's projection on u and of the rest perpendicular to u; u must not be zero.
struct LineParts {
  double along = 0;
  double across = 0;
};
LineParts DecomposeOnLine(double vx, double vy, double ux, double uy);
// The distance of p from the line through a and b (a != b).
double DistanceToLine(Point a, Point b, Point p);
// Whether p lies within width / 2 (at least 1) of the segment; a segment of zero length is never
// hit.
bool NearLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t px, std::int32_t py,
              int width);
