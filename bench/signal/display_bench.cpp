// Cost per sample of the display modules' work on a streaming input: the peak meter's scan, the
// volt meter's running mean (and mean square), and the scope's capture with the panel keeping up
// (its refresh requests taken each host block). "FeedOnly" is the table feed alone, the part of
// each figure that is not the module's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "modules/signal/ug_led.h"
#include "modules/signal/ug_scope.h"
#include "modules/signal/ug_volt_meter.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"
#include "table_feed.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kHostBlock = 256;
constexpr std::size_t kPeriod = 147;  // 300 Hz

float Sine(std::size_t t) {
  return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * static_cast<double>(t) / kPeriod));
}

void Measure(benchmark::State& state, engine_test::EngineBench& bench) {
  std::vector<Refreshable*>& refreshes = bench.GetApplication().refreshes;
  bench.Run(static_cast<std::int64_t>(kRate));
  for (auto _ : state) {
    for (Refreshable* item : refreshes) item->ClearRefreshQueued();
    refreshes.clear();
    bench.ProcessHostBlock(kHostBlock);
  }
  const auto samples = static_cast<double>(state.iterations()) * kHostBlock;
  state.counters["per_sample"] =
      benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Module>
void Display(benchmark::State& state, std::vector<const char*> inputs, std::map<std::string, std::string> fixed) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  Module& module = bench.AddWithDocument<Module>("Display");
  for (const char* input : inputs) bench.Connect(bench.Add<TableFeed>(kPeriod, Sine), 0, module, input);
  signal_test::FixInputs(bench, module, fixed);
  Measure(state, bench);
}

void FeedOnly(benchmark::State& state) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  bench.Add<TableFeed>(kPeriod, Sine);
  Measure(state, bench);
}

void PeakScan(benchmark::State& state) { Display<ug_peak_meter>(state, {"Signal in"}, {}); }
void VoltMeanDc(benchmark::State& state) { Display<ug_volt_meter>(state, {"Signal in"}, {}); }
void VoltMeanSquare(benchmark::State& state) { Display<ug_volt_meter>(state, {"Signal in"}, {{"Mode", "1"}}); }
void ScopeCapture(benchmark::State& state) { Display<ug_scope>(state, {"Signal A", "Signal B"}, {}); }

BENCHMARK(FeedOnly);
BENCHMARK(PeakScan);
BENCHMARK(VoltMeanDc);
BENCHMARK(VoltMeanSquare);
BENCHMARK(ScopeCapture);

}  // namespace
