// Cost per sample of "Delay2" with a 1 s line: fixed modulation (no conversion per sample) and a
// streaming modulation (the read position converted every sample), with and without
// interpolation.
#include <benchmark/benchmark.h>

#include "modules/signal/ug_delay2.h"
#include "oscillator_patch.h"
#include "signal_bench.h"
#include "support/engine_bench.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kHostBlock = 256;

// Cheap sources, so that the delay's own cost shows: a saw for the signal, a slow triangle
// across most of the line for the modulation.
float Saw(sample_clock t) { return static_cast<float>(t % 100) * 0.001f; }
float Triangle(sample_clock t) {
  const auto phase = static_cast<float>(t % 44100) / 44100.0f;
  return 0.1f + 0.8f * (phase < 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase);
}

void DelayLine(benchmark::State& state, bool streaming_modulation, const char* interpolate) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  ug_delay2& delay = bench.Add<ug_delay2>();
  bench.FeedSignal(delay, "Signal In", &Saw);
  if (streaming_modulation) bench.FeedSignal(delay, "Modulation", &Triangle);
  signal_test::FixInputs(bench, delay, {{"Modulation", "5"}, {"Interpolate Output", interpolate}, {"Feedback", "3"}});
  bench.Run(static_cast<std::int64_t>(kRate));
  bench_fixed::MeasureBlocks(state, [&] { bench.ProcessHostBlock(kHostBlock); });
  CountPerSample(state, kHostBlock);
}

BENCHMARK_CAPTURE(DelayLine, fixed_modulation, false, "0");
BENCHMARK_CAPTURE(DelayLine, streaming_modulation, true, "0");
BENCHMARK_CAPTURE(DelayLine, streaming_interpolated, true, "1");

}  // namespace
