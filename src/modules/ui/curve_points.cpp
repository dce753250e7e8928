/*
 * Converts a curve between its text in volts, its points in panel pixels and the lookup table.
 * Parsing overwrites points in place, so the caller's array must already hold valid ones. Writing
 * and filling both start from the pixels, which makes 0.1 V the finest step.
 */
#include "modules/ui/curve_points.h"

#include <algorithm>
#include <cmath>

#include "engine/ulookup.h"
#include "modules/ui/point_text.h"
#include "platform/os/numbers.h"

namespace {

// Volts to pixels. The small addition keeps a value such as 4.4, whose product lands just
// below a whole pixel in binary, on its pixel.
int ToPixel(double pixels) {
  return static_cast<int>(std::clamp(pixels + 1e-6, 0.0, static_cast<double>(kCurvePanelSize)));
}

std::string VoltText(double volts) { return platform::os::FormatFixed(volts, 1, 3); }

}  // namespace

CurvePoints IdentityCurvePoints() {
  CurvePoints points{};
  for (int i = 0; i < kCurvePointCount; ++i) points[static_cast<std::size_t>(i)] = {i * 10, kCurvePanelSize - i * 10};
  return points;
}

void ParseCurveText(std::string_view text, CurvePoints& points) {
  std::size_t n = 0;
  point_text::Scan(text, [&](double x, double y, bool) {
    points[n++] = {ToPixel((x + 5.0) * 10.0), ToPixel((5.0 - y) * 10.0)};
    // Stops the scan once the array is full; another pair would be written past its end.
    return n < points.size();
  });
}

std::string WriteCurveText(const CurvePoints& points) {
  std::string text;
  for (const CurvePoint& point : points) {
    text += '(';
    text += VoltText(point.x * 0.1 - 5.0);
    text += ',';
    text += VoltText(5.0 - point.y * 0.1);
    text += ')';
  }
  return text;
}

void FillCurveTable(const CurvePoints& points, ULookup& table) {
  constexpr int kLastFilled = 511;
  if (table.GetSize() <= 512) return;
  double x0 = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double x1 = points[i].x * 5.12;
    const double y0 = points[i - 1].y;
    const double y1 = points[i].y;
    for (double t = x0; t < x1; t += 1.0) {
      const int entry = static_cast<int>(t);
      if (entry > kLastFilled) break;
      table.SetValue(entry, static_cast<float>((50.0 - (y0 + (y1 - y0) * (t - x0) / (x1 - x0))) * 0.01));
    }
    // The next line starts on a whole entry and rewrites the last one: x = 10 gives 51.2, so entry
    // 51 is filled by the first line and again by the second.
    x0 = std::trunc(x1);
  }
  table.SetValue(512, table.GetValue(511) + (table.GetValue(511) - table.GetValue(510)));
}
