// The curve of "WaveShaper": 11 points in panel pixels (100 by 100 for -5..+5 V on both axes,
// x to the right, y downward), the curve text "(%3.1f,%3.1f)" per point in volts, and the fill
// of the 514-entry curve table by straight lines between the points.
#pragma once

#include <array>
#include <string>
#include <string_view>

class ULookup;

struct CurvePoint {
  int x;
  int y;
  bool operator==(const CurvePoint&) const = default;
};

inline constexpr int kCurvePointCount = 11;
inline constexpr int kCurvePanelSize = 100;  // pixels each way
using CurvePoints = std::array<CurvePoint, kCurvePointCount>;

// The identity line: (-5,-5) to (5,5) at every volt.
CurvePoints IdentityCurvePoints();
// The pairs of the text replace the points from the first on; points it does not reach keep
// theirs; pairs past the eleventh are ignored. Points land inside the panel.
void ParseCurveText(std::string_view text, CurvePoints& points);
std::string WriteCurveText(const CurvePoints& points);
// Entries 0..511 from the lines between the points, entry 512 continuing the last step; 513 is
// left alone, as are entries no line reaches.
void FillCurveTable(const CurvePoints& points, ULookup& table);
