// Cost per sample of the "Oscillator": a saw with static pitch, and with a pitch that streams
// (converted every sample, tables chosen once per call) from a sweep across several tables.
#include <benchmark/benchmark.h>

#include "modules/signal/ug_oscillator2.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"
#include "table_feed.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kHostBlock = 256;

void Saw(benchmark::State& state, bool streaming_pitch) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  ug_oscillator2& osc = bench.Add<ug_oscillator2>();
  // A slow pitch sweep from 3 to 7 V.
  if (streaming_pitch) {
    bench.Connect(bench.Add<signal_bench::TableFeed>(signal_bench::SineTable(kRate, 1.0, 0.5, 0.2)), 0, osc, "Pitch");
  }
  signal_test::FixInputs(bench, osc, {{"Waveform", "1"}, {"Pitch", "5"}});
  bench.Run(static_cast<std::int64_t>(kRate));  // past the start and through the sweep's table changes once
  for (auto _ : state) bench.ProcessHostBlock(kHostBlock);
  const auto samples = static_cast<double>(state.iterations()) * kHostBlock;
  state.counters["per_sample"] =
      benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SawStaticPitch(benchmark::State& state) { Saw(state, false); }
void SawStreamingPitch(benchmark::State& state) { Saw(state, true); }

BENCHMARK(SawStaticPitch);
BENCHMARK(SawStreamingPitch);

}  // namespace
