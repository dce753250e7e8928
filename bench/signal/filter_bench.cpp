// Cost per sample of the one-pole, all-pass, ladder and equaliser filters on streaming noise,
// with a static pitch (fixed coefficients) and with a pitch that streams (coefficients every
// sample; the equaliser's costliest case).
#include <benchmark/benchmark.h>

#include "filter_patch.h"
#include "modules/signal/ug_filter_1pole.h"
#include "modules/signal/ug_filter_1pole_hp.h"
#include "modules/signal/ug_filter_allpass.h"
#include "modules/signal/ug_filter_biquad.h"
#include "modules/signal/ug_filter_eq_parametric.h"
#include "signal_bench.h"
#include "support/engine_bench.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kHostBlock = 256;

template <class Filter>
void Filtering(benchmark::State& state, bool streaming_pitch) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  Filter& filter = bench.Add<Filter>();
  bench.Connect(bench.Add<TableStream>(signal_test::WhiteNoise(4096, 0.1f)), 0, filter, "Signal");
  if (streaming_pitch) bench.Connect(bench.Add<TableStream>(PitchSweepTable(kRate)), 0, filter, "Pitch");
  signal_test::FixInputs(bench, filter, {{"Boost/Cut", "0.6"}});
  bench.Run(4096);
  bench_fixed::MeasureBlocks(state, [&] { bench.ProcessHostBlock(kHostBlock); });
  CountPerSample(state, kHostBlock);
}

template <class Filter>
void StaticPitch(benchmark::State& state) {
  Filtering<Filter>(state, false);
}

template <class Filter>
void StreamingPitch(benchmark::State& state) {
  Filtering<Filter>(state, true);
}

BENCHMARK_TEMPLATE(StaticPitch, ug_filter_1pole);
BENCHMARK_TEMPLATE(StreamingPitch, ug_filter_1pole);
BENCHMARK_TEMPLATE(StaticPitch, ug_filter_1pole_hp);
BENCHMARK_TEMPLATE(StreamingPitch, ug_filter_1pole_hp);
BENCHMARK_TEMPLATE(StaticPitch, ug_filter_allpass);
BENCHMARK_TEMPLATE(StreamingPitch, ug_filter_allpass);
BENCHMARK_TEMPLATE(StaticPitch, ug_filter_biquad);
BENCHMARK_TEMPLATE(StreamingPitch, ug_filter_biquad);
BENCHMARK_TEMPLATE(StaticPitch, ug_filter_eq_parametric);
BENCHMARK_TEMPLATE(StreamingPitch, ug_filter_eq_parametric);

}  // namespace
