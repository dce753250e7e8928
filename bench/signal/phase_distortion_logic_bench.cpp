// Cost per sample of the "Phase Dist Osc" with streaming pitch and depth, and of an eight-input
// "AND Gate" whose inputs all stream.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "modules/signal/ug_logic_gate.h"
#include "modules/signal/ug_oscillator_pd.h"
#include "oscillator_patch.h"
#include "signal_bench.h"
#include "support/engine_bench.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kHostBlock = 256;

// One second of offset + amplitude x sin(2 pi frequency t / rate).
std::vector<float> SineTable(double frequency, double offset, double amplitude) {
  // The length is one second in samples, so a whole-number frequency fits complete cycles and the
  // table joins up without a step when TableStream loops it.
  std::vector<float> table(static_cast<std::size_t>(kRate));
  for (std::size_t t = 0; t < table.size(); ++t) {
    const double angle = 2.0 * std::numbers::pi * frequency * static_cast<double>(t) / kRate;
    table[t] = static_cast<float>(offset + amplitude * std::sin(angle));
  }
  return table;
}

void PhaseDistortionStreaming(benchmark::State& state) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  auto& osc = bench.Add<ug_oscillator_pd>();
  bench.Connect(bench.Add<TableStream>(SineTable(3.0, 0.5, 0.1)), 0, osc, "Pitch");
  // Tables hold a tenth of the volts: the pitch above moves between 0.4 and 0.6 (4 to 6 V), and
  // this depth between 0.1 and 0.9.
  bench.Connect(bench.Add<TableStream>(SineTable(0.7, 0.5, 0.4)), 0, osc, "Modulation Depth");
  signal_test::FixInputs(bench, osc, {{"Wave1", "1"}, {"Wave2", "5"}});
  // One second takes both tables through once, which keeps the module's start out of the timing.
  bench.Run(static_cast<std::int64_t>(kRate));
  bench_fixed::MeasureBlocks(state, [&] { bench.ProcessHostBlock(kHostBlock); });
  CountPerSample(state, kHostBlock);
}

void EightInputAndStreaming(benchmark::State& state) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  // Plug 0 is the output and the eight inputs follow as 1 to 8, which is why the connections below
  // go to 1 + i.
  std::vector<DocumentPlugView> plugs(1);
  plugs[0].direction = DR_OUT;
  for (int i = 0; i < 8; ++i) {
    DocumentPlugView input;
    input.flags = 0x49;
    input.plug_index = 1;
    plugs.push_back(input);
  }
  auto& gate = bench.AddFromDocument<ug_logic_AND>("AND Gate", plugs);
  // Frequencies run from 50 to 141 Hz in steps of 13, so the inputs drift against each other; each
  // swings between -0.25 and 0.75.
  for (int i = 0; i < 8; ++i) bench.Connect(bench.Add<TableStream>(SineTable(50.0 + 13.0 * i, 0.25, 0.5)), 0, gate, 1 + i);
  bench.Run(static_cast<std::int64_t>(kRate));
  bench_fixed::MeasureBlocks(state, [&] { bench.ProcessHostBlock(kHostBlock); });
  CountPerSample(state, kHostBlock);
}

BENCHMARK(PhaseDistortionStreaming);
BENCHMARK(EightInputAndStreaming);

}  // namespace
