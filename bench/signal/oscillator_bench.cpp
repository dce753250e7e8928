// Cost per sample of the "Oscillator": a saw with static pitch, and with a pitch that streams
// (converted every sample, tables chosen once per call) from a sweep across several tables.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "modules/signal/ug_oscillator2.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"
#include "table_feed.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kHostBlock = 256;

// A slow pitch sweep from 3 to 7 V.
float Sweep(std::size_t t) {
  return static_cast<float>(0.5 + 0.2 * std::sin(2.0 * std::numbers::pi * static_cast<double>(t) / kRate));
}

void Saw(benchmark::State& state, bool streaming_pitch) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  ug_oscillator2& osc = bench.Add<ug_oscillator2>();
  if (streaming_pitch) bench.Connect(bench.Add<TableFeed>(static_cast<std::size_t>(kRate), Sweep), 0, osc, "Pitch");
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
