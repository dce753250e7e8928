// "SV Filter" on the engine test bench at 44.1 kHz: the responses of its four outputs, the
// cheaper single-output routines, the coefficient limits, settling and sleep, and states that
// stay finite and free of denormals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "engine/usamp_block.h"
#include "modules/signal/ug_filter_sv.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"
#include "support/signal_measure.h"

namespace {

using engine_test::AudioProbe;
using engine_test::EngineBench;
using engine_test::MeasureResponse;
using Values = std::map<std::string, std::string>;

constexpr double kFilterRate = 44100.0;
// Half a second is dropped before measuring, so the filter's starting transient does not colour
// the gain. The window after it is one second, in which a sine of a whole number of hertz
// completes whole cycles.
constexpr int kSettle = 22050;
constexpr int kMeasure = 44100;

// One measurement and the gain expected of it. Inputs missing from values keep the bench's fixed
// settings, which the cases below take as resonance 5 V and a cutoff of 440 Hz.
struct ResponseCase {
  const char* name;
  Values values;
  const char* output;
  double frequency;
  double gain_db;
  double tolerance_db;  // negative: the gain is at most gain_db
};

// The gain of one output for a sine at the frequency, with every output connected.
double GainDb(const Values& values, const char* output, double frequency) {
  EngineBench bench;
  auto& filter = bench.Add<ug_filter_sv>();
  const double step = 2.0 * std::numbers::pi * frequency / kFilterRate;
  // The sine depends on nothing but the sample clock, so the same function can both feed the
  // filter and rebuild the input for the measuring window later.
  const auto sine = [step](sample_clock t) { return static_cast<float>(0.5 * std::sin(step * static_cast<double>(t))); };
  bench.FeedSignal(filter, "Signal", sine);
  signal_test::FixInputs(bench, filter, values);
  AudioProbe* measured = nullptr;
  // All four outputs are captured, although one is measured, so that the filter cannot take a
  // single-output routine. The output name must be one of these four, or measured stays null and
  // is dereferenced below.
  for (const char* name : {"Low Pass", "Hi Pass", "Band Pass", "Band Reject"}) {
    AudioProbe& probe = bench.Capture(filter, name);
    if (std::string(name) == output) measured = &probe;
  }
  bench.Run(kSettle + kMeasure);
  std::vector<float> input(kMeasure);
  // Starting at kSettle lines this input up with the captured samples from the same clock time;
  // another offset would shift the phase between them.
  for (int n = 0; n < kMeasure; ++n) input[static_cast<std::size_t>(n)] = sine(static_cast<sample_clock>(kSettle + n));
  return MeasureResponse(input, measured->From(kSettle), frequency, kFilterRate).GainDb();
}

TEST(SvFilter, ResponsesAtAndAroundTheCutoff) {
  // At the cutoff the low pass gain is one over the damping. Resonance 0 V gives damping 2, so the
  // gain is 0.5, or -6.02 dB; 5 V gives damping 1 and 0 dB; the 13.98 dB at 9 V is a factor of 5.
  const std::vector<ResponseCase> cases = {
      {"low pass at the cutoff, resonance 0 V", {{"Resonance", "0"}}, "Low Pass", 440.0, -6.02, 0.02},
      {"low pass at the cutoff, resonance 5 V", {}, "Low Pass", 440.0, 0.0, 0.02},
      {"low pass at the cutoff, resonance 9 V", {{"Resonance", "9"}}, "Low Pass", 440.0, 13.98, 0.02},
      // Away from the cutoff as the analogue prototype 1 / (1 - w^2 + j w / Q), within the
      // digital loop's warping.
      {"low pass a decade below", {}, "Low Pass", 44.0, 0.04, 0.02},
      {"low pass a decade above falls 12 dB an octave", {}, "Low Pass", 4400.0, -39.96, 1.0},
      {"high pass at the cutoff", {}, "Hi Pass", 440.0, 0.0, 0.05},
      {"high pass a decade below", {}, "Hi Pass", 44.0, -40.0, 0.1},
      {"band pass at the cutoff", {}, "Band Pass", 440.0, 0.0, 0.05},
      {"band pass a decade away", {}, "Band Pass", 4400.0, -20.0, 0.5},
      {"band reject notch", {}, "Band Reject", 440.0, -50.0, -1},
      {"band reject a decade away", {}, "Band Reject", 44.0, 0.0, 0.05},
      {"1 V/kHz: 0.44 V is 440 Hz", {{"Freq Scale", "1"}, {"Pitch", "0.44"}, {"Resonance", "0"}}, "Low Pass", 440.0,
       -6.02, 0.02},
      {"an octave up at 6 V", {{"Pitch", "6"}, {"Resonance", "0"}}, "Low Pass", 880.0, -6.02, 0.03},
  };
  for (const ResponseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double gain = GainDb(c.values, c.output, c.frequency);
    // A notch has no useful exact depth, so a negative tolerance asks for a bound instead. It has
    // to be sorted out first, since no difference could be within a negative tolerance.
    if (c.tolerance_db < 0) {
      EXPECT_LT(gain, c.gain_db);
    } else {
      EXPECT_NEAR(gain, c.gain_db, c.tolerance_db);
    }
  }
}

// --- Single-output routines ---

struct OutputCase {
  const char* name;
  // Outputs that get a probe; after the run their blocks must no longer hold the marker.
  std::vector<const char*> connected;
  // Outputs left without a probe; their blocks must still hold the marker. An empty list skips
  // that check, as for low and band pass together.
  std::vector<const char*> untouched;
};

TEST(SvFilter, WithOnlyOneOutputConnectedTheOthersAreNotWritten) {
  const std::vector<OutputCase> cases = {
      {"low pass only", {"Low Pass"}, {"Hi Pass", "Band Pass", "Band Reject"}},
      {"high pass only", {"Hi Pass"}, {"Low Pass", "Band Pass", "Band Reject"}},
      {"low and band pass", {"Low Pass", "Band Pass"}, {}},
  };
  // A marker far above what a sine of amplitude 0.5 gives here, so finding it after the run means
  // that nothing wrote the sample.
  constexpr float kUntouched = 7.0f;
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    EngineBench bench;
    auto& filter = bench.Add<ug_filter_sv>();
    bench.FeedSine(filter, "Signal", 1000.0, 0.5);
    signal_test::FixInputs(bench, filter);
    for (const char* name : c.connected) bench.Capture(filter, name);
    // The marker goes in before the run; filling afterwards would hide a write.
    for (const char* name : c.untouched) filter.GetPlugByName(name)->GetSampleBlock()->Fill(kUntouched);
    bench.Run(2000);
    for (const char* name : c.untouched) {
      const float* samples = filter.GetPlugByName(name)->GetSamplePtr();
      for (int i = 0; i < bench.GetSubBlockSize(); ++i) ASSERT_EQ(samples[i], kUntouched) << name << " at " << i;
    }
    for (const char* name : c.connected) {
      EXPECT_NE(filter.GetPlugByName(name)->GetSamplePtr()[0], kUntouched) << name;
    }
  }
}

// The cheap routines give what the general one gives for the same output.
TEST(SvFilter, SingleOutputRoutinesMatchTheGeneralRoutine) {
  for (const char* output : {"Low Pass", "Hi Pass"}) {
    SCOPED_TRACE(output);
    EngineBench bench;
    auto& alone = bench.Add<ug_filter_sv>();
    // Both filters sit on one bench and get the same feeds, so they run over the same blocks and
    // differ just in how many outputs are connected.
    auto& all = bench.Add<ug_filter_sv>();
    // In sample units 1.0 is 10 V, so the pitch moves between 1 V and 7 V. The 5000 samples take
    // the sine's argument to 5 radians, past both its peak and its trough.
    const auto sweep = [](sample_clock t) { return 0.4f + 0.3f * static_cast<float>(std::sin(static_cast<double>(t) * 1e-3)); };
    for (ug_filter_sv* filter : {&alone, &all}) {
      bench.FeedSine(*filter, "Signal", 700.0, 0.5);
      // The high pass case keeps a fixed pitch, so the moving pitch is compared for the low pass
      // alone.
      if (std::string(output) == "Low Pass") bench.FeedSignal(*filter, "Pitch", sweep);
      signal_test::FixInputs(bench, *filter, {{"Resonance", "7"}});
    }
    AudioProbe& alone_out = bench.Capture(alone, output);
    AudioProbe* all_out = nullptr;
    for (const char* name : {"Low Pass", "Hi Pass", "Band Pass", "Band Reject"}) {
      AudioProbe& probe = bench.Capture(all, name);
      if (std::string(name) == output) all_out = &probe;
    }
    bench.Run(5000);
    // The comparison is exact, sample by sample. Reordering the arithmetic in one routine and not
    // in the other can change the rounding and fail here.
    EXPECT_EQ(alone_out.GetSamples(), all_out->GetSamples());
  }
}

// --- Coefficient limits ---

struct LimitCase {
  const char* name;
  Values values;
  float damping;
  float limit;
  // The expected result: the coefficient the pitch asks for, or the limit where that is lower.
  float coefficient;
};

TEST(SvFilter, DampingAndCoefficientLimitsFollowTheResonance) {
  const float at_440 = static_cast<float>(2.0 * std::numbers::pi * 440.0 / kFilterRate);
  // At 1 V an octave from 440 Hz at 5 V, 10 V is 14080 Hz, which gives about 2.006. That is above
  // the 1.8927 limit at resonance 10 V, so the 10 V case expects the limit. At 9.9 V the factor is
  // 2 to the power -0.1, or 0.9330, giving about 1.872, just under it.
  const float top = static_cast<float>(2.0 * std::numbers::pi * 14080.0 / kFilterRate);  // the table's last point
  const std::vector<LimitCase> cases = {
      {"resonance 0 V", {{"Resonance", "0"}}, 2.0f, 0.78f, at_440},
      {"resonance 5 V", {}, 1.0f, 1.17424f, at_440},
      {"resonance 10 V", {{"Resonance", "10"}}, 0.0016f, 1.8927f, at_440},
      {"pitch 10 V at resonance 10 V", {{"Resonance", "10"}, {"Pitch", "10"}}, 0.0016f, 1.8927f, 1.8927f},
      {"pitch 12 V reads the last point", {{"Resonance", "0"}, {"Pitch", "12"}}, 2.0f, 0.78f, 0.78f},
      {"pitch 9.9 V under the limit", {{"Resonance", "10"}, {"Pitch", "9.9"}}, 0.0016f, 1.8927f, top * 0.9330f},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    EngineBench bench;
    auto& filter = bench.Add<ug_filter_sv>();
    bench.FeedSine(filter, "Signal", 100.0, 0.1);
    signal_test::FixInputs(bench, filter, c.values);
    bench.Run(100);
    EXPECT_NEAR(filter.GetDamping(), c.damping, 1e-5);
    EXPECT_NEAR(filter.GetCoefficientLimit(), c.limit, 1e-4);
    // The tolerance scales with the coefficient, because the values run from about 0.063 to 1.89
    // and a fixed margin would be loose for the small ones.
    EXPECT_NEAR(filter.GetCoefficient(), c.coefficient, 2e-4 * c.coefficient);
  }
}

// A coefficient held to a low limit is recomputed from the pitch when the limit rises.
TEST(SvFilter, RaisingTheResonanceLiftsALimitedCoefficient) {
  EngineBench bench;
  auto& filter = bench.Add<ug_filter_sv>();
  bench.FeedSine(filter, "Signal", 100.0, 0.1);
  auto& resonance = bench.FeedConstant(filter, "Resonance", 0.0f);
  signal_test::FixInputs(bench, filter, {{"Pitch", "10"}});
  bench.Run(100);
  // Pitch 10 V asks for about 2.006, above the limit at either end of the resonance range, so the
  // coefficient shows the limit in force.
  EXPECT_FLOAT_EQ(filter.GetCoefficient(), 0.78f);
  // The time is on the bench's sample clock, so the change to 10 V falls in the middle of the next
  // run, which covers samples 100 to 300. Had the filter kept just the limited 0.78, it could not
  // climb back.
  resonance.SetAt(200, 1.0f);
  bench.Run(200);
  EXPECT_NEAR(filter.GetCoefficient(), 1.8927f, 1e-4);
}

// --- Settling, sleep and the states ---

TEST(SvFilter, AConstantInputSettlesAndTheFilterSleeps) {
  EngineBench bench;
  auto& filter = bench.Add<ug_filter_sv>();
  auto& signal = bench.FeedConstant(filter, "Signal", 0.3f);
  signal_test::FixInputs(bench, filter);
  std::vector<AudioProbe*> outs;
  for (const char* name : {"Low Pass", "Hi Pass", "Band Pass", "Band Reject"}) outs.push_back(&bench.Capture(filter, name));
  bench.Run(1000);
  // At rest from the start: the filter begins at its constant input.
  EXPECT_TRUE(filter.IsSettled());
  // Settled is the filter's own state, suspended is whether the engine has stopped running it;
  // both must hold for the sleep to work.
  EXPECT_TRUE(filter.IsSuspended());
  // In the order of the probes: a constant passes the low pass and the band reject unchanged, and
  // the high pass and band pass give zero.
  const std::vector<float> rest = {0.3f, 0.0f, 0.0f, 0.3f};
  for (std::size_t i = 0; i < outs.size(); ++i) {
    EXPECT_EQ(outs[i]->GetSamples().back(), rest[i]) << i;
    // Modules downstream need to hear that the output has stopped, not just receive equal samples.
    EXPECT_EQ(outs[i]->GetStates().back().state, ST_STOP) << i;
  }
  // A step: the filter rings, then settles within about a second at the new value.
  signal.SetAt(2000, -0.2f);
  // This run ends at sample 2500, 500 samples after the step, while the loop is still moving.
  bench.Run(1500);
  EXPECT_FALSE(filter.IsSettled());
  EXPECT_NE(outs[1]->GetSamples()[2100], 0.0f);
  bench.Run(50000);
  EXPECT_TRUE(filter.IsSettled());
  EXPECT_TRUE(filter.IsSuspended());
  // Compared exactly, so the output must land on the new input and not merely come close to it.
  EXPECT_EQ(outs[0]->GetSamples().back(), -0.2f);
  EXPECT_EQ(outs[2]->GetSamples().back(), 0.0f);
}

TEST(SvFilter, ANonFiniteStateIsResetAndTheFilterRecovers) {
  EngineBench bench;
  auto& filter = bench.Add<ug_filter_sv>();
  std::vector<float> signal(1000, 0.1f);
  // One bad sample is enough, because the states feed back into themselves and would carry the NaN
  // on long after the input is finite again.
  signal[10] = std::numeric_limits<float>::quiet_NaN();
  bench.FeedBuffer(filter, "Signal", signal);
  signal_test::FixInputs(bench, filter);
  AudioProbe& low = bench.Capture(filter, "Low Pass");
  bench.Run(3 * static_cast<int>(kFilterRate));
  // The reset is not immediate: 490 samples after the NaN the output still shows it. A check on
  // each sample would fail this line.
  EXPECT_TRUE(std::isnan(low.GetSamples()[500]));
  EXPECT_TRUE(std::isfinite(filter.GetLowState()));
  EXPECT_TRUE(std::isfinite(filter.GetBandState()));
  // From sample 44200 on, the output must be finite, so recovery is due within about a second of
  // the bad sample.
  EXPECT_EQ(engine_test::CountNonFinite(low.From(static_cast<sample_clock>(kFilterRate) + 100)), 0u);
}

TEST(SvFilter, ADecayingRingLeavesNoDenormals) {
  EngineBench bench;
  auto& filter = bench.Add<ug_filter_sv>();
  // Twenty seconds of silence after the impulse give the ring time to fall towards the denormal
  // range, which for a float starts below about 1.2e-38.
  std::vector<float> impulse(20 * 44100, 0.0f);
  impulse[0] = 1.0f;
  bench.FeedBuffer(filter, "Signal", impulse);
  // High resonance and a low cutoff, 55 Hz at 2 V, make the decay slow, so the states pass through
  // very small values gradually.
  signal_test::FixInputs(bench, filter, {{"Resonance", "9.5"}, {"Pitch", "2"}});
  std::vector<AudioProbe*> outs;
  for (const char* name : {"Low Pass", "Hi Pass", "Band Pass", "Band Reject"}) outs.push_back(&bench.Capture(filter, name));
  bench.Run(static_cast<std::int64_t>(impulse.size()));
  for (const AudioProbe* out : outs) EXPECT_EQ(engine_test::CountDenormals(out->GetSamples()), 0u);
}

// 1 V/kHz below 0 V asks for a negative frequency; the coefficient stays at its floor and the
// loop stays damped.
TEST(SvFilter, ANegativeKilohertzPitchKeepsTheLoopStable) {
  EngineBench bench;
  auto& filter = bench.Add<ug_filter_sv>();
  bench.FeedSine(filter, "Signal", 300.0, 0.5);
  // About -1 V, which at 1 V/kHz asks for -1 kHz. The tiny term makes the pitch differ from one
  // sample to the next, so it counts as moving and not as a constant.
  bench.FeedSignal(filter, "Pitch", [](sample_clock t) { return -0.1f - 1e-6f * static_cast<float>(t % 7); });
  signal_test::FixInputs(bench, filter, {{"Freq Scale", "1"}, {"Resonance", "9"}});
  AudioProbe& low = bench.Capture(filter, "Low Pass");
  bench.Run(5 * 44100);
  EXPECT_EQ(engine_test::CountNonFinite(low.GetSamples()), 0u);
  EXPECT_LT(engine_test::Peak(low.GetSamples()), 1.0f);
}

// --- Streaming controls ---

struct StreamingRender {
  std::vector<std::vector<float>> outputs;  // Low Pass, Hi Pass, Band Pass, Band Reject
};

// A 220 Hz signal through the filter with the pitch given as a function of time: a fixed value
// when pitch is null.
StreamingRender RenderWithPitch(const Values& values, const engine_test::StreamFeed::Signal& pitch, std::int64_t samples) {
  EngineBench bench;
  auto& filter = bench.Add<ug_filter_sv>();
  bench.FeedSine(filter, "Signal", 220.0, 0.5);
  // An empty function leaves the pitch to the fixed values, which is how the callers ask for the
  // unmodulated render.
  if (pitch) bench.FeedSignal(filter, "Pitch", pitch);
  signal_test::FixInputs(bench, filter, values);
  std::vector<AudioProbe*> probes;
  for (const char* name : {"Low Pass", "Hi Pass", "Band Pass", "Band Reject"}) probes.push_back(&bench.Capture(filter, name));
  bench.Run(samples);
  StreamingRender render;
  // The render holds the samples by value, since the bench goes out of scope on return. The order
  // of the probes fixes what each index means to the callers.
  for (const AudioProbe* probe : probes) render.outputs.push_back(probe->GetSamples());
  return render;
}

// A pitch that streams but does not move gives what the fixed coefficients give, on every output.
TEST(SvFilter, AStreamingSteadyPitchSoundsAsTheFixedOne) {
  for (const char* resonance : {"0", "5", "9.9"}) {
    for (const char* pitch : {"3", "6.5", "9"}) {
      SCOPED_TRACE(std::string("resonance ") + resonance + " V, pitch " + pitch + " V");
      // Volts to sample units: 6.5 V becomes 0.65.
      const float volts = std::stof(pitch) * 0.1f;
      const Values values{{"Resonance", resonance}, {"Pitch", pitch}};
      const StreamingRender fixed = RenderWithPitch(values, {}, 4000);
      const StreamingRender streamed = RenderWithPitch(values, [volts](sample_clock) { return volts; }, 4000);
      for (std::size_t out = 0; out < fixed.outputs.size(); ++out) {
        // Up to a peak of 1 the margin is 2e-4; above that it grows with the level, so a resonant
        // peak of 5 allows 1e-3. Small differences pass because the two renders may reach their
        // coefficients by different arithmetic.
        const double scale = std::max(1.0f, engine_test::Peak(fixed.outputs[out]));
        for (std::size_t i = 0; i < fixed.outputs[out].size(); ++i) {
          ASSERT_NEAR(streamed.outputs[out][i], fixed.outputs[out][i], 2e-4 * scale) << "output " << out << " at " << i;
        }
      }
    }
  }
}

// An oscillator on the pitch at audio rate near full resonance: the loop stays within a few times
// the level it has at a steady pitch, and finite.
TEST(SvFilter, AudioRatePitchKeepsTheLoopBounded) {
  struct Case {
    const char* resonance;
    double frequency;
    double centre;  // in volts
    double swing;
  };
  // Centre and swing set the range: 8 V with a swing of 4 V runs from 4 V to 12 V, past the
  // table's last point at 10 V. At 5000 Hz a full cycle takes about 9 samples, so the cutoff jumps
  // by octaves between neighbouring samples.
  for (const Case& c : {Case{"9", 5000.0, 6.0, 4.0}, Case{"9.9", 5000.0, 7.0, 3.0}, Case{"9.5", 5000.0, 8.0, 4.0},
                        Case{"9.9", 2500.0, 8.0, 4.0}}) {
    SCOPED_TRACE(std::string("resonance ") + c.resonance + " V at " + std::to_string(c.frequency) + " Hz");
    const double step = 2.0 * std::numbers::pi * c.frequency / kFilterRate;
    const auto pitch = [step, c](sample_clock t) {
      return static_cast<float>(0.1 * c.centre + 0.1 * c.swing * std::sin(step * static_cast<double>(t)));
    };
    // The reference has the same resonance but the bench's fixed pitch, not the centre of the
    // swing.
    const StreamingRender steady = RenderWithPitch({{"Resonance", c.resonance}}, {}, 22050);
    const StreamingRender moved = RenderWithPitch({{"Resonance", c.resonance}}, pitch, 22050);
    for (std::size_t out = 0; out < moved.outputs.size(); ++out) {
      EXPECT_EQ(engine_test::CountNonFinite(moved.outputs[out]), 0u) << "output " << out;
      // The floor of 0.5 keeps the bound at 2.0 or more where an output is quiet at the steady
      // pitch; a steady peak of 1.5 allows up to 6.
      EXPECT_LT(engine_test::Peak(moved.outputs[out]), 4.0f * std::max(engine_test::Peak(steady.outputs[out]), 0.5f))
          << "output " << out;
    }
  }
}

}  // namespace
