// A patch of the five filter types streaming, with streaming and static pitches, falling asleep
// on a constant and waking again, allocates nothing once it runs: the tables fill at open. This
// program counts allocations (support/allocation_counter.cpp replaces the allocation functions).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "filter_patch.h"
#include "modules/signal/ug_filter_1pole.h"
#include "modules/signal/ug_filter_1pole_hp.h"
#include "modules/signal/ug_filter_allpass.h"
#include "modules/signal/ug_filter_biquad.h"
#include "modules/signal/ug_filter_eq_parametric.h"
#include "support/allocation_counter.h"

namespace {

using signal_test::ScriptedFeed;

template <class Filter>
void AddThree(engine_test::EngineBench& bench) {
  const std::vector<float> noise = signal_test::WhiteNoise(4096, 0.1f);
  const auto streamed = [noise](sample_clock t) { return noise[static_cast<std::size_t>(t) % noise.size()]; };
  const auto sweep = [](sample_clock t) {
    return static_cast<float>(0.5 + 0.2 * std::sin(2.0 * std::numbers::pi * static_cast<double>(t) / 44100.0));
  };
  const auto constant_later = [streamed](sample_clock t) { return t < 44100 || t >= 110250 ? streamed(t) : 0.25f; };
  for (int kind = 0; kind < 3; ++kind) {
    Filter& filter = bench.Add<Filter>();
    if (kind < 2) {
      bench.FeedSignal(filter, "Signal", streamed);
    } else {
      const std::vector<ScriptedFeed::Change> script = {{44100, ST_STATIC}, {110250, ST_RUN}, {132300, ST_STATIC}};
      bench.Connect(bench.Add<ScriptedFeed>(constant_later, script), 0, filter, "Signal");
    }
    if (kind == 1) bench.FeedSignal(filter, "Pitch", sweep);
    signal_test::FixInputs(bench, filter);
  }
}

TEST(FilterAllocation, RunningFiltersAllocateNothing) {
  engine_test::EngineBench bench;
  AddThree<ug_filter_1pole>(bench);
  AddThree<ug_filter_1pole_hp>(bench);
  AddThree<ug_filter_allpass>(bench);
  AddThree<ug_filter_biquad>(bench);
  AddThree<ug_filter_eq_parametric>(bench);
  bench.Run(22050);  // warm up
  EXPECT_EQ(engine_test::CountAllocations([&] { bench.Run(4 * 44100); }), 0);
}

}  // namespace
