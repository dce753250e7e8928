// One analysis of "Freq Analyser" as the audio thread runs it each time a block of 1024 samples
// is in: the window, the real FFT, the magnitudes, the 528 band integrals and the dB values.
#include <benchmark/benchmark.h>

#include "modules/analysis/ug_freq_anal.h"
#include "support/engine_bench.h"

namespace {

void Analysis(benchmark::State& state) {
  engine_test::EngineBench bench({.sample_rate = 44100.0f});
  auto& analyser = bench.Add<ug_freq_anal>();
  bench.FeedSine(analyser, "Signal in", 1000.0, 0.5);
  bench.Run(2048);  // opened, and a block of the sine captured
  for (auto _ : state) analyser.Analyse();
}

BENCHMARK(Analysis)->Unit(benchmark::kMicrosecond);

}  // namespace
