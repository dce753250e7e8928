// One frame of a "GenProg" recording as the audio thread takes it every 512 samples: 1024
// windowed samples, their transform and the 256 band levels.
#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "modules/analysis/genprog_frame.h"

namespace {

void GenProgFrameAnalysis(benchmark::State& state) {
  GenProgFrame frame;
  frame.SetSampleRate(44100.0f);
  std::array<float, GenProgFrame::kSize> ring;
  std::mt19937 random(1);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  for (float& sample : ring) sample = noise(random);
  std::array<float, GenProgFrame::kBands> levels;
  int start = 0;
  for (auto _ : state) {
    frame.Analyse(ring, start, levels);
    benchmark::DoNotOptimize(levels.data());
    start = (start + 512) & (GenProgFrame::kSize - 1);
  }
}

BENCHMARK(GenProgFrameAnalysis)->Unit(benchmark::kMicrosecond);

}  // namespace
