// Cost per sample of the "Phase Dist Osc" with streaming pitch and depth, and of an eight-input
// "AND Gate" whose inputs all stream.
#include <benchmark/benchmark.h>

#include <vector>

#include "modules/signal/ug_logic_gate.h"
#include "modules/signal/ug_oscillator_pd.h"
#include "oscillator_patch.h"
#include "table_feed.h"
#include "support/engine_bench.h"

namespace {

using signal_bench::SineTable;
using signal_bench::TableFeed;

constexpr float kRate = 44100.0f;
constexpr int kHostBlock = 256;

void Report(benchmark::State& state) {
  const auto samples = static_cast<double>(state.iterations()) * kHostBlock;
  state.counters["per_sample"] =
      benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PhaseDistortionStreaming(benchmark::State& state) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  auto& osc = bench.Add<ug_oscillator_pd>();
  bench.Connect(bench.Add<TableFeed>(SineTable(kRate, 3.0, 0.5, 0.1)), 0, osc, "Pitch");
  bench.Connect(bench.Add<TableFeed>(SineTable(kRate, 0.7, 0.5, 0.4)), 0, osc, "Modulation Depth");
  signal_test::FixInputs(bench, osc, {{"Wave1", "1"}, {"Wave2", "5"}});
  bench.Run(static_cast<std::int64_t>(kRate));
  for (auto _ : state) bench.ProcessHostBlock(kHostBlock);
  Report(state);
}

void EightInputAndStreaming(benchmark::State& state) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  std::vector<DocumentPlugView> plugs(1);
  plugs[0].direction = DR_OUT;
  for (int i = 0; i < 8; ++i) {
    DocumentPlugView input;
    input.flags = 0x49;
    input.plug_index = 1;
    plugs.push_back(input);
  }
  auto& gate = bench.AddFromDocument<ug_logic_AND>("AND Gate", plugs);
  for (int i = 0; i < 8; ++i) bench.Connect(bench.Add<TableFeed>(SineTable(kRate, 50.0 + 13.0 * i, 0.25, 0.5)), 0, gate, 1 + i);
  bench.Run(static_cast<std::int64_t>(kRate));
  for (auto _ : state) bench.ProcessHostBlock(kHostBlock);
  Report(state);
}

BENCHMARK(PhaseDistortionStreaming);
BENCHMARK(EightInputAndStreaming);

}  // namespace
