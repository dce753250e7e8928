// Cost per sample of the gain module library against "Multiply" doing the same work: a
// streaming input times a fixed gain.
#include <benchmark/benchmark.h>

#include <string>

#include "hosting/module_info_plugin.h"
#include "modules/signal/ug_math_base.h"
#include "support/engine_bench.h"

namespace {

constexpr int kHostBlock = 256;

// Warms the patch up, then times host blocks.
void Measure(benchmark::State& state, engine_test::EngineBench& bench) {
  bench.Run(4096);
  for (auto _ : state) bench.ProcessHostBlock(kHostBlock);
  const auto samples = static_cast<double>(state.iterations()) * kHostBlock;
  state.counters["per_sample"] =
      benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void GainLibrary(benchmark::State& state) {
  Module_Info_Plugin type(std::string(OVTEST_DIR) + "/gain.ovp", "gain", "", 0x100, 0);
  engine_test::EngineBench bench({.sample_rate = 44100.0f, .host_block_size = kHostBlock});
  ug_base& gain = bench.AddMade(type.CreateEngineObject());
  bench.SetFixed(gain, "Gain", "2");
  bench.FeedSine(gain, "In", 440.0, 0.5);
  bench.Capture(gain, "Out");
  Measure(state, bench);
}

void Multiply(benchmark::State& state) {
  engine_test::EngineBench bench({.sample_rate = 44100.0f, .host_block_size = kHostBlock});
  ug_multiplier& multiply = bench.Add<ug_multiplier>();
  bench.SetFixed(multiply, "Input 2", "2");
  bench.FeedSine(multiply, "Input 1", 440.0, 0.5);
  bench.Capture(multiply, "Output");
  Measure(state, bench);
}

BENCHMARK(GainLibrary);
BENCHMARK(Multiply);

}  // namespace
