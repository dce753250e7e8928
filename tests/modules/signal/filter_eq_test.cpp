// "Parametric EQ" on the engine test bench: the output against sox's peaking equaliser, the
// boost at and around the centre, the identity at 0 V, a settled filter that a pitch change
// leaves asleep, and the ring that goes on after the input stops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "filter_patch.h"
#include "sox_reference.h"
#include "modules/signal/ug_filter_eq_parametric.h"

namespace {

using signal_test::ResponseAt;
using signal_test::Values;

struct EqSoxCase {
  const char* name;
  Values values;
  const char* effect;
};

TEST(ParametricEq, MatchesSoxsPeakingEqualiser) {
  const std::vector<EqSoxCase> cases = {
      {"cut at 880 Hz, two octaves", {{"Pitch", "6"}, {"Resonance", "2"}, {"Boost/Cut", "-0.6"}}, "equalizer 880 2o -6"},
      {"boost at 3 kHz in 1 V/kHz, half an octave",
       {{"Freq Scale", "1"}, {"Pitch", "3"}, {"Resonance", "0.5"}, {"Boost/Cut", "1.2"}},
       "equalizer 3000 0.5o 12"},
  };
  const std::vector<float> noise = signal_test::WhiteNoise(20000, 0.1f);
  for (const EqSoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> reference = signal_test::SoxFiltered(noise, 44100, c.effect);
    ASSERT_EQ(reference.size(), noise.size());
    EXPECT_LT(signal_test::LargestDifference(signal_test::Filtered<ug_filter_eq_parametric>(noise, c.values), reference),
              1e-5);
  }
}

struct EqGainCase {
  const char* name;
  Values values;
  double frequency;
  double gain_db;
};

TEST(ParametricEq, BoostAtTheCentreAndHalfOfItAtTheBandEdges) {
  const double edge = 440.0 * std::sqrt(2.0);  // the band of 1 V is one octave wide
  const std::vector<EqGainCase> cases = {
      {"+1 V at the centre", {{"Boost/Cut", "1"}}, 440.0, 10.0},
      {"-1 V at the centre", {{"Boost/Cut", "-1"}}, 440.0, -10.0},
      {"upper band edge", {{"Boost/Cut", "1"}, {"Resonance", "1"}}, edge, 5.0},
      {"lower band edge", {{"Boost/Cut", "1"}, {"Resonance", "1"}}, 440.0 / std::sqrt(2.0), 5.0},
  };
  for (const EqGainCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(ResponseAt<ug_filter_eq_parametric>(c.frequency, c.values).GainDb(), c.gain_db, 0.01);
  }
}

// With no boost the b equal the a, and the output is the input; the history's denormal guard
// changes no value above 1e-11.
TEST(ParametricEq, NoBoostPassesTheInputExactly) {
  std::vector<float> input = signal_test::WhiteNoise(20000, 0.1f);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] *= std::pow(10.0f, -static_cast<float>(i % 11));
  const std::vector<float> out = signal_test::Filtered<ug_filter_eq_parametric>(input);
  ASSERT_EQ(out.size(), input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (std::fabs(input[i]) > 1e-11f) {
      ASSERT_EQ(out[i], input[i]) << i;
    }
  }
  EXPECT_LT(signal_test::LargestDifference(out, input), 1e-9);
}

// A settled filter passes its constant whatever the coefficients: a pitch change leaves it static
// and asleep.
TEST(ParametricEq, APitchChangeLeavesASettledFilterAsleep) {
  engine_test::EngineBench bench;
  auto& eq = bench.Add<ug_filter_eq_parametric>();
  bench.FeedConstant(eq, "Signal", 0.2f);
  auto& pitch = bench.FeedConstant(eq, "Pitch", 0.5f);
  signal_test::FixInputs(bench, eq, {{"Boost/Cut", "1"}});
  engine_test::AudioProbe& out = bench.Capture(eq, "Output");
  bench.Run(2 * 44100);
  ASSERT_TRUE(eq.IsSuspended());
  pitch.SetAt(2 * 44100 + 10, 0.6f);
  bench.Run(1000);
  EXPECT_TRUE(eq.IsSuspended());
  EXPECT_EQ(out.GetSamples().back(), 0.2f);
}

// A 1 V sine through a boost of 20 dB at 0.3 octave, held at `rest` from just before the first
// settle check, streaming again later; each input with its states, or streamed throughout.
struct RingPatch {
  static constexpr sample_clock kStops = 44000;
  static constexpr sample_clock kStreamsAgain = 110000;

  RingPatch(float rest, bool scripted) {
    auto& eq = bench.Add<ug_filter_eq_parametric>();
    const auto signal = [rest](sample_clock t) {
      if (t >= kStops && t < kStreamsAgain) return rest;
      return static_cast<float>(0.1 * std::sin(2.0 * 3.141592653589793 * 440.0 * static_cast<double>(t) / 44100.0));
    };
    std::vector<engine_test::ScriptedFeed::Change> script;
    if (scripted) script = {{kStops, ST_STATIC}, {kStreamsAgain, ST_RUN}};
    bench.Connect(bench.Add<engine_test::ScriptedFeed>(signal, script), 0, eq, "Signal");
    signal_test::FixInputs(bench, eq, {{"Boost/Cut", "2"}, {"Resonance", "0.3"}});
    out = &bench.Capture(eq, "Output");
    filter = &eq;
  }
  engine_test::EngineBench bench;
  ug_filter_eq_parametric* filter = nullptr;
  engine_test::AudioProbe* out = nullptr;
};

// The ring plays out as if the input had streamed on, the filter settles on the constant, and
// the next stream starts from rest there, not from the ring it would have cut.
TEST(ParametricEq, RingsOutBeforeItSettlesAndStreamsOnFromRest) {
  for (const float rest : {0.0f, 0.1f}) {
    SCOPED_TRACE(rest);
    RingPatch stopping(rest, true);
    RingPatch streaming(rest, false);
    stopping.bench.Run(RingPatch::kStreamsAgain - 1);
    streaming.bench.Run(RingPatch::kStreamsAgain - 1);
    ASSERT_TRUE(stopping.filter->IsSettled());
    EXPECT_EQ(stopping.out->GetSamples().back(), rest);
    EXPECT_EQ(stopping.out->GetStates().back().state, ST_STOP);
    stopping.bench.Run(4410);
    streaming.bench.Run(4410);
    EXPECT_LT(signal_test::LargestDifference(stopping.out->GetSamples(), streaming.out->GetSamples()), 1e-4);
  }
}

// An input that stops on a value that is not finite settles at 0, never on that value.
TEST(ParametricEq, SettlesFiniteOnAConstantThatIsNot) {
  RingPatch patch(std::numeric_limits<float>::quiet_NaN(), true);
  patch.bench.Run(RingPatch::kStreamsAgain - 1);
  EXPECT_TRUE(patch.filter->IsSettled());
  EXPECT_EQ(patch.out->GetSamples().back(), 0.0f);
}

}  // namespace
