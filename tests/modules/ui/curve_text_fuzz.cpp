// Curve texts from projects, chunks and program files: the points stay inside the panel and
// the table filled from them is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/ulookup.h"
#include "modules/ui/curve_points.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CurvePoints points = IdentityCurvePoints();
  ParseCurveText(std::string_view(reinterpret_cast<const char*>(data), size), points);
  for (const CurvePoint& point : points) {
    if (point.x < 0 || point.x > kCurvePanelSize || point.y < 0 || point.y > kCurvePanelSize) std::abort();
  }
  ULookup table;
  table.SetSize(514);
  FillCurveTable(points, table);
  for (int i = 0; i < 514; ++i) {
    if (!std::isfinite(table.GetValue(i))) std::abort();
  }
  return 0;
}
