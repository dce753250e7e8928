// "1 Pole LP" and "1 Pole HP" on the engine test bench: the output against sox's one-pole, the
// response at and around the cutoff, and the coefficient of the table and the formula.
#include <gtest/gtest.h>

#include <vector>

#include "filter_patch.h"
#include "sox_reference.h"
#include "modules/signal/ug_filter_1pole.h"
#include "modules/signal/ug_filter_1pole_hp.h"

namespace {

using signal_test::Values;

// One patch and the sox effect that must give the same output. The cutoff is written twice, as
// plug voltages in `values` and in hertz in `effect`, so a change to one needs the same change in
// the other: 2.5 V at 1 V/kHz goes with 2500.
struct SoxCase {
  const char* name;
  Values values;
  float sample_rate;
  // The option -1 asks sox for its single-pole filter; its default has two poles.
  const char* effect;
};

TEST(OnePoleFilter, MatchesSoxsOnePoleAndTheHighPassIsTheRest) {
  const std::vector<SoxCase> cases = {
      {"5 V at 44.1 kHz", {}, 44100.0f, "lowpass -1 440"},
      {"5 V at 48 kHz", {}, 48000.0f, "lowpass -1 440"},
      {"2.5 V in 1 V/kHz (the formula)", {{"Freq Scale", "1"}, {"Pitch", "2.5"}}, 44100.0f, "lowpass -1 2500"},
  };
  const std::vector<float> noise = signal_test::WhiteNoise(20000, 0.1f);
  for (const SoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> reference = signal_test::SoxFiltered(noise, static_cast<int>(c.sample_rate), c.effect);
    // Stops here on a length mismatch, since the loop below indexes the reference by the noise's
    // length.
    ASSERT_EQ(reference.size(), noise.size());
    EXPECT_LT(signal_test::LargestDifference(signal_test::Filtered<ug_filter_1pole>(noise, c.values, c.sample_rate),
                                             reference),
              1e-6);
    // The high-pass has no sox run of its own: it is expected to be the input minus the low-pass,
    // sample by sample.
    std::vector<float> rest(noise.size());
    for (std::size_t i = 0; i < noise.size(); ++i) rest[i] = noise[i] - reference[i];
    EXPECT_LT(signal_test::LargestDifference(signal_test::Filtered<ug_filter_1pole_hp>(noise, c.values, c.sample_rate),
                                             rest),
              1e-6);
  }
}

struct GainCase {
  bool high_pass;
  double frequency;
  double gain_db;
};

// At the cutoff the high-pass reads -3.28 dB, not the low-pass's -3.01, because it is the
// remainder a(1 - 1/z) / (1 - a/z). With a = exp(-2 pi 440 / 44100) = 0.939 that gives 0.685 at
// 440 Hz, against 0.707 for the low-pass.
TEST(OnePoleFilter, GainAroundA440HzCutoff) {
  const std::vector<GainCase> cases = {
      {false, 100.0, -0.22}, {false, 440.0, -3.01}, {false, 1000.0, -7.89}, {true, 440.0, -3.28},
  };
  for (const GainCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.high_pass ? "HP " : "LP ") << c.frequency << " Hz");
    const engine_test::Response response = c.high_pass ? signal_test::ResponseAt<ug_filter_1pole_hp>(c.frequency)
                                                       : signal_test::ResponseAt<ug_filter_1pole>(c.frequency);
    EXPECT_NEAR(response.GainDb(), c.gain_db, 0.01);
  }
}

// `a` is the feedback coefficient exp(-2 pi f / fs). For 14080 Hz at 48 kHz the exponent is
// -1.843, giving 0.158331; held at 0.495 fs it is -3.110 at any rate, giving 0.044593.
struct CoefficientCase {
  const char* name;
  Values values;
  float sample_rate;
  float a;
};

// The table's last point and the formula's limit below the Nyquist frequency.
TEST(OnePoleFilter, CoefficientAtTheTopOfTheRange) {
  const std::vector<CoefficientCase> cases = {
      {"10 V at 48 kHz: 14.08 kHz", {{"Pitch", "10"}}, 48000.0f, 0.158331f},
      {"12 V reads the last point", {{"Pitch", "12"}}, 48000.0f, 0.158331f},
      {"10 V at 22.05 kHz is held at 0.495 fs", {{"Pitch", "10"}}, 22050.0f, 0.044593f},
      {"1 V/kHz 30 V is held at 0.495 fs", {{"Pitch", "30"}, {"Freq Scale", "1"}}, 22050.0f, 0.044593f},
      {"1 V/kHz 10 V is 10 kHz", {{"Pitch", "10"}, {"Freq Scale", "1"}}, 44100.0f, 0.240567f},
      {"any scale but 0 is 1 V/kHz", {{"Pitch", "10"}, {"Freq Scale", "2"}}, 44100.0f, 0.240567f},
  };
  for (const CoefficientCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine_test::EngineBench bench({.sample_rate = c.sample_rate});
    auto& filter = bench.Add<ug_filter_1pole>();
    // The sine only gives the filter a signal to run on; the expected coefficient depends on
    // pitch, scale and sample rate alone.
    bench.FeedSine(filter, "Signal", 100.0, 0.1);
    signal_test::FixInputs(bench, filter, c.values);
    bench.Run(64);
    EXPECT_NEAR(filter.GetCoefficient(), c.a, 1e-6);
  }
}

// A constant input at the start: the filter begins at rest on it, so the output holds it from
// the first sample.
TEST(OnePoleFilter, StartsAtRestOnAConstantInput) {
  engine_test::EngineBench bench;
  auto& filter = bench.Add<ug_filter_1pole>();
  bench.FeedConstant(filter, "Signal", 0.3f);
  signal_test::FixInputs(bench, filter);
  engine_test::AudioProbe& out = bench.Capture(filter, "Output");
  bench.Run(500);
  // Exact equality from sample 0 rules out a fade-in: starting from a zero state, the first sample
  // would be about 0.3 * (1 - 0.939) = 0.018.
  for (float sample : out.GetSamples()) ASSERT_EQ(sample, 0.3f);
  EXPECT_TRUE(filter.IsSettled());
  EXPECT_TRUE(filter.IsSuspended());
}

}  // namespace
