// Curves kept as shared named tables of 514 points (point i at i/512, so that 1.0 interpolates
// between points 512 and 513), computed once per application and sample rate.
#pragma once

#include <string_view>

#include "engine/ug_base.h"
#include "engine/ulookup.h"

inline constexpr int kCurvePoints = 514;

// The module's table of that name for the sample rate its content depends on (-1: any), filled
// with point(i) for every i when it is not ready. Call while the module opens.
template <class Point>
const ULookup& GetCurveTable(ug_base& module, std::string_view name, int sample_rate, Point point) {
  ULookup& table = module.GetLookupTable(name, sample_rate);
  if (!table.IsReady()) {
    table.SetSize(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) table.SetValue(i, static_cast<float>(point(i)));
    table.SetReady(true);
  }
  return table;
}
