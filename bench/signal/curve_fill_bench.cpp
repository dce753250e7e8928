// The wave shapers' table fills, as the audio thread runs them on an edit or a program change:
// from the 11 points of "WaveShaper", and from the default and a long formula of "WaveShaper2".
#include <benchmark/benchmark.h>

#include "engine/ulookup.h"
#include "modules/ui/ctl_wave_shape2.h"
#include "modules/ui/curve_points.h"
#include "widgets/evaluator.h"

namespace {

void PointFill(benchmark::State& state) {
  ULookup table;
  table.SetSize(514);
  CurvePoints points = IdentityCurvePoints();
  ParseCurveText("(-5.0,-2.0)(-4.0,-2.0)(-3.0,-2.0)(-2.0,-1.5)(-1.0,-1.0)(0.0,0.0)(1.0,1.0)(2.0,1.5)", points);
  for (auto _ : state) {
    FillCurveTable(points, table);
    benchmark::DoNotOptimize(table.GetData());
  }
}

void FormulaFill(benchmark::State& state, const char* formula) {
  ULookup table;
  table.SetSize(514);
  Evaluator evaluator;
  for (auto _ : state) {
    FillFormulaTable(evaluator, formula, table);
    benchmark::DoNotOptimize(table.GetData());
  }
}

BENCHMARK(PointFill);
BENCHMARK_CAPTURE(FormulaFill, Default, Ctl_WaveShape2::kDefaultFormula);
BENCHMARK_CAPTURE(FormulaFill, Long,
                  "a = tanh(x * 0.8) * 4 + 0.3 * sin(x * 3.7) - 0.1 * cos(x / PI) ^ 2 + max(min(x, 2), -2) * 0.05");

}  // namespace
