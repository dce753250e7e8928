// Cost per sample of the "Oscillator": a saw with static pitch, and with a pitch that streams
// (converted every sample, tables chosen once per call) from a sweep across several tables.
// And the build of every wavetable set, which the first start in a process pays.
#include <benchmark/benchmark.h>

#include "modules/signal/oscillator_wavetables.h"
#include "modules/signal/ug_oscillator2.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"
#include "signal_bench.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kHostBlock = 256;

void Saw(benchmark::State& state, bool streaming_pitch) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  ug_oscillator2& osc = bench.Add<ug_oscillator2>();
  if (streaming_pitch) bench.Connect(bench.Add<TableStream>(PitchSweepTable(kRate)), 0, osc, "Pitch");
  signal_test::FixInputs(bench, osc, {{"Waveform", "1"}, {"Pitch", "5"}});
  bench.Run(static_cast<std::int64_t>(kRate));  // past the start and through the sweep's table changes once
  bench_fixed::MeasureBlocks(state, [&] { bench.ProcessHostBlock(kHostBlock); });
  CountPerSample(state, kHostBlock);
}

void SawStaticPitch(benchmark::State& state) { Saw(state, false); }
void SawStreamingPitch(benchmark::State& state) { Saw(state, true); }

// The sets GetOscillatorWavetables and GetCosineWavetables build.
void BuildAllWavetableSets(benchmark::State& state) {
  for (auto _ : state) {
    WavetableSet set;
    BuildWavetableSet(set, WavetableKind::kSine, true);
    BuildWavetableSet(set, WavetableKind::kSaw, true);
    BuildWavetableSet(set, WavetableKind::kSaw, false);
    BuildWavetableSet(set, WavetableKind::kTriangle, false);
    BuildWavetableSet(set, WavetableKind::kCosine, true);
    benchmark::DoNotOptimize(set.front().GetData());
  }
}

BENCHMARK(SawStaticPitch);
BENCHMARK(SawStreamingPitch);
BENCHMARK(BuildAllWavetableSets)->Unit(benchmark::kMillisecond);

}  // namespace
