// "Moog Filter" on the engine test bench: the four-pole response with and without resonance,
// the feedback's level on a constant, and the soft clip of the last stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "filter_patch.h"
#include "modules/signal/ug_filter_biquad.h"

namespace {

using signal_test::ResponseAt;
using signal_test::Values;

constexpr double kSmallSine = 0.001;  // 10 mV: far below the clip

TEST(LadderFilter, FallsFourPolesAboveTheCutoff) {
  const struct {
    double frequency;
    double gain_db;
  } cases[] = {{220.0, -2.88}, {440.0, -9.44}, {880.0, -23.6}};
  for (const auto& c : cases) {
    EXPECT_NEAR(ResponseAt<ug_filter_biquad>(c.frequency, {{"Resonance", "0"}}, kSmallSine).GainDb(), c.gain_db, 0.05)
        << c.frequency;
  }
}

TEST(LadderFilter, HighResonancePeaksNearTheCutoff) {
  double peak_db = -100.0;
  double peak_frequency = 0.0;
  for (double frequency = 470.0; frequency <= 510.0; frequency += 2.0) {
    const double gain = ResponseAt<ug_filter_biquad>(frequency, {{"Resonance", "9"}}, kSmallSine).GainDb();
    if (gain > peak_db) {
      peak_db = gain;
      peak_frequency = frequency;
    }
  }
  EXPECT_NEAR(peak_db, 13.2, 0.2);
  EXPECT_NEAR(peak_frequency, 490.0, 6.0);
}

struct LadderLevelCase {
  const char* name;
  float input;
  const char* resonance;
  float settled;
};

// The feedback divides a constant by 1 + r; the clip lowers large levels.
TEST(LadderFilter, ConstantInputsSettleToTheirFeedbackLevel) {
  const std::vector<LadderLevelCase> cases = {
      {"0.1 V, resonance 2 V", 0.01f, "2", 0.00568f},
      {"0.1 V, resonance 8 V", 0.01f, "8", 0.00247f},
      {"2 V, resonance 0 V: clipped", 0.2f, "0", 0.1849f},
  };
  for (const LadderLevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine_test::EngineBench bench;
    auto& filter = bench.Add<ug_filter_biquad>();
    bench.FeedConstant(filter, "Signal", c.input);
    signal_test::FixInputs(bench, filter, {{"Resonance", c.resonance}});
    engine_test::AudioProbe& out = bench.Capture(filter, "Output");
    bench.Run(2 * 44100);
    EXPECT_NEAR(out.GetSamples().back(), c.settled, 0.00005f);
  }
}

// Settled on 5 V, a new Resonance or Pitch moves the output to another level: it runs until it
// settles there, so that what it feeds takes the new level.
TEST(LadderFilter, ACoefficientChangeOnASettledInputRunsTheOutputAgain) {
  const struct {
    const char* plug;
    float before;
    float after;
  } cases[] = {{"Resonance", 0.0f, 0.5f}, {"Pitch", 0.5f, 0.3f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plug);
    engine_test::EngineBench bench;
    auto& filter = bench.Add<ug_filter_biquad>();
    bench.FeedConstant(filter, "Signal", 0.5f);
    engine_test::ConstantFeed& changed = bench.FeedConstant(filter, c.plug, c.before);
    signal_test::FixInputs(bench, filter, {{"Resonance", "5"}});
    engine_test::AudioProbe& out = bench.Capture(filter, "Output");
    bench.Run(44100);
    ASSERT_TRUE(filter.IsSettled());
    const float settled = out.GetSamples().back();
    const sample_clock at = bench.Now() + 100;
    const std::size_t states_before = out.GetStates().size();
    changed.SetAt(at, c.after);
    bench.Run(2 * 44100);
    const std::vector<engine_test::AudioProbe::StateChange> after(out.GetStates().begin() + states_before,
                                                                 out.GetStates().end());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], (engine_test::AudioProbe::StateChange{at, ST_RUN}));
    EXPECT_EQ(after[1].state, ST_STOP);
    EXPECT_GT(std::fabs(out.GetSamples().back() - settled), 0.01f);
    EXPECT_TRUE(filter.IsSettled());
  }
}

// From rest an impulse reaches the last stage scaled by p^4; beyond the clip's zero at sqrt 6
// (24.5 V) the clip would turn its sign, and it gives 0 instead.
TEST(LadderFilter, ALastStageBeyondTheClipsZeroGivesZero) {
  const struct {
    float impulse;
    bool zero;
  } cases[] = {{0.1f, false}, {2.4f, false}, {2.6f, true}, {-2.6f, true}, {-2.4f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.impulse);
    // 1 V/kHz 30 V: held at 0.495 fs, where p is close to 1.
    const Values values = {{"Freq Scale", "1"}, {"Pitch", "30"}, {"Resonance", "0"}};
    const std::vector<float> out = signal_test::Filtered<ug_filter_biquad>({c.impulse}, values);
    if (c.zero) {
      EXPECT_EQ(out[0], 0.0f);
    } else {
      EXPECT_GT(out[0] * c.impulse, 0.0f);
    }
  }
}

}  // namespace
