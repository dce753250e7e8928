// "All Pass" on the engine test bench: a flat gain, the phase from the tables and the rest state
// it settles to.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "filter_patch.h"
#include "modules/signal/ug_filter_allpass.h"

namespace {

using signal_test::ResponseAt;
using signal_test::ScriptedFeed;

double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

TEST(AllPassFilter, GainIsFlatAndThePhaseTurnsThroughMinus180AtTheCutoff) {
  for (double frequency : {100.0, 440.0, 1000.0, 5000.0}) {
    EXPECT_NEAR(ResponseAt<ug_filter_allpass>(frequency).GainDb(), 0.0, 1e-4) << frequency;
  }
  EXPECT_NEAR(Degrees(ResponseAt<ug_filter_allpass>(440.0).phase), -145.2, 0.1);
  // The phase wraps from -180 to +180 between 518 and 520 Hz.
  EXPECT_LT(Degrees(ResponseAt<ug_filter_allpass>(518.0).phase), -175.0);
  EXPECT_GT(Degrees(ResponseAt<ug_filter_allpass>(520.0).phase), 175.0);
}

// A constant settles the states to the filter's rest on it, not to the constant itself, so that
// the output stays on the constant when it streams again.
TEST(AllPassFilter, SettlesToItsRestStateAndResumesWithoutAJump) {
  engine_test::EngineBench bench;
  auto& filter = bench.Add<ug_filter_allpass>();
  auto& feed = bench.Add<ScriptedFeed>([](sample_clock) { return 0.5f; },
                                             std::vector<ScriptedFeed::Change>{{1000, ST_STATIC}, {100000, ST_RUN}});
  bench.Connect(feed, 0, filter, "Signal");
  signal_test::FixInputs(bench, filter);
  engine_test::AudioProbe& out = bench.Capture(filter, "Output");
  bench.Run(99000);
  ASSERT_TRUE(filter.IsSettled());
  EXPECT_TRUE(filter.IsSuspended());
  const ug_filter_allpass::Coefficients c = filter.GetCoefficients();
  EXPECT_NEAR(filter.GetFirstState(), 0.5 / (1.0 - c.k1 + c.k2), 1e-4);
  EXPECT_EQ(filter.GetFirstState(), filter.GetSecondState());
  EXPECT_EQ(out.GetSamples().back(), 0.5f);
  bench.Run(10000);
  EXPECT_FALSE(filter.IsSettled());
  for (sample_clock t = 99000; t < 109000; ++t) ASSERT_NEAR(out.GetSamples()[t], 0.5f, 1e-5) << t;
}

}  // namespace
