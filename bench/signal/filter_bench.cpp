// Cost per sample of the recursive filters (one-pole, all-pass, ladder, equaliser, state
// variable) on streaming noise, with a static pitch (fixed coefficients) and with a pitch that
// streams (coefficients every sample; the equaliser's costliest case); and the same filters on
// the silence that streams after a burst of noise (a silent host track): its cost as a ratio to
// the playing case shows a tail that decays into denormal numbers. The ladder also at the rates
// where its stages run at another rate than the host's.
#include <benchmark/benchmark.h>

#include "filter_patch.h"
#include "modules/signal/ug_filter_1pole.h"
#include "modules/signal/ug_filter_1pole_hp.h"
#include "modules/signal/ug_filter_allpass.h"
#include "modules/signal/ug_filter_biquad.h"
#include "modules/signal/ug_filter_eq_parametric.h"
#include "modules/signal/ug_filter_sv.h"
#include "signal_bench.h"
#include "support/engine_bench.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kHostBlock = 256;

enum class Input { kNoise, kSilentTail };

template <class Filter>
void Filtering(benchmark::State& state, bool streaming_pitch, Input input, float rate = kRate) {
  engine_test::EngineBench bench({.sample_rate = rate, .host_block_size = kHostBlock});
  Filter& filter = bench.Add<Filter>();
  const bool tail = input == Input::kSilentTail;
  bench.Connect(bench.Add<TableStream>(signal_test::WhiteNoise(4096, 0.1f), !tail), 0, filter, "Signal");
  if (streaming_pitch) bench.Connect(bench.Add<TableStream>(PitchSweepTable(rate)), 0, filter, "Pitch");
  signal_test::FixInputs(bench, filter, {{"Boost/Cut", "0.6"}});
  bench.Run(tail ? static_cast<std::int64_t>(2 * rate) : 4096);  // a tail: far below the flush level
  bench_fixed::MeasureBlocks(state, [&] { bench.ProcessHostBlock(kHostBlock); });
  CountPerSample(state, kHostBlock);
}

template <class Filter>
void StaticPitch(benchmark::State& state) {
  Filtering<Filter>(state, false, Input::kNoise);
}

template <class Filter>
void StreamingPitch(benchmark::State& state) {
  Filtering<Filter>(state, true, Input::kNoise);
}

template <class Filter>
void SilentTailStaticPitch(benchmark::State& state) {
  Filtering<Filter>(state, false, Input::kSilentTail);
}

template <class Filter>
void SilentTailStreamingPitch(benchmark::State& state) {
  Filtering<Filter>(state, true, Input::kSilentTail);
}

#define OV_FILTER_BENCHMARKS(Filter)                   \
  BENCHMARK_TEMPLATE(StaticPitch, Filter);             \
  BENCHMARK_TEMPLATE(StreamingPitch, Filter);          \
  BENCHMARK_TEMPLATE(SilentTailStaticPitch, Filter);   \
  BENCHMARK_TEMPLATE(SilentTailStreamingPitch, Filter)

OV_FILTER_BENCHMARKS(ug_filter_1pole);
OV_FILTER_BENCHMARKS(ug_filter_1pole_hp);
OV_FILTER_BENCHMARKS(ug_filter_allpass);
OV_FILTER_BENCHMARKS(ug_filter_biquad);
OV_FILTER_BENCHMARKS(ug_filter_eq_parametric);
OV_FILTER_BENCHMARKS(ug_filter_sv);

// The ladder at host rates whose stages run at another rate (twice at 22.05 kHz, one and a half
// times at 32, a half at 96, a quarter at 192): the cost per host sample, static and streaming
// pitch.
void LadderAtRate(benchmark::State& state) {
  Filtering<ug_filter_biquad>(state, state.range(1) != 0, Input::kNoise, static_cast<float>(state.range(0)));
}
BENCHMARK(LadderAtRate)->ArgsProduct({{22050, 32000, 44100, 96000, 192000}, {0, 1}});

}  // namespace
