// Cost per sample of the display modules' work on a streaming input: the peak meter's scan, the
// volt meter's running mean (and mean square), the scope's capture with the panel keeping up
// (its refresh requests taken each host block), and each response of the level-out patch
// parameter. "FeedOnly" is the table feed alone, the part of
// each figure that is not the module's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "modules/signal/ug_led.h"
#include "modules/signal/ug_scope.h"
#include "modules/signal/ug_volt_meter.h"
#include "modules/ui/ug_param_float_out.h"
#include "oscillator_patch.h"
#include "signal_bench.h"
#include "support/engine_bench.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kHostBlock = 256;
constexpr std::size_t kPeriod = 147;  // 300 Hz

// One period of a 5 V sine.
std::vector<float> SinePeriod() {
  std::vector<float> table(kPeriod);
  for (std::size_t t = 0; t < kPeriod; ++t) {
    table[t] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * static_cast<double>(t) / kPeriod));
  }
  return table;
}

void Measure(benchmark::State& state, engine_test::EngineBench& bench) {
  std::vector<Refreshable*>& refreshes = bench.GetApplication().refreshes;
  bench.Run(static_cast<std::int64_t>(kRate));
  bench_fixed::MeasureBlocks(state, [&] {
    for (Refreshable* item : refreshes) item->ClearRefreshQueued();
    refreshes.clear();
    bench.ProcessHostBlock(kHostBlock);
  });
  CountPerSample(state, kHostBlock);
}

template <class Module>
void Display(benchmark::State& state, std::vector<const char*> inputs, std::map<std::string, std::string> fixed) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  Module& module = bench.AddWithDocument<Module>("Display");
  for (const char* input : inputs) bench.Connect(bench.Add<TableStream>(SinePeriod()), 0, module, input);
  signal_test::FixInputs(bench, module, fixed);
  Measure(state, bench);
}

void FeedOnly(benchmark::State& state) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  bench.Add<TableStream>(SinePeriod());
  Measure(state, bench);
}

void PeakScan(benchmark::State& state) { Display<ug_peak_meter>(state, {"Signal in"}, {}); }
void VoltMeanDc(benchmark::State& state) { Display<ug_volt_meter>(state, {"Signal in"}, {}); }
void VoltMeanSquare(benchmark::State& state) { Display<ug_volt_meter>(state, {"Signal in"}, {{"Mode", "1"}}); }
void ScopeCapture(benchmark::State& state) { Display<ug_scope>(state, {"Signal A", "Signal B"}, {}); }
void LevelOut(benchmark::State& state, const char* response) {
  Display<ug_param_float_out>(state, {"Signal in"}, {{"Response", response}});
}

BENCHMARK(FeedOnly);
BENCHMARK(PeakScan);
BENCHMARK(VoltMeanDc);
BENCHMARK(VoltMeanSquare);
BENCHMARK(ScopeCapture);
BENCHMARK_CAPTURE(LevelOut, Vu, "0");
BENCHMARK_CAPTURE(LevelOut, Ppm, "1");
BENCHMARK_CAPTURE(LevelOut, Peak, "2");
BENCHMARK_CAPTURE(LevelOut, HeadRoom, "3");
BENCHMARK_CAPTURE(LevelOut, DcFast, "4");
BENCHMARK_CAPTURE(LevelOut, DcAverage, "5");

}  // namespace
