// "Moog Filter" on the engine test bench: the four-pole response with and without resonance,
// the feedback's level on a constant, the soft clip of the last stage, and the tail of a
// streaming silence: no denormal work, and the sound above the flush level as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "filter_patch.h"
#include "ladder_rate_measure.h"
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

// The feedback divides a constant by 1 + r; the clip lowers large levels. At the rates whose
// stages run at another rate, the level is the reference rate's, and the filter sleeps where the
// reference's does.
TEST(LadderFilter, ConstantInputsSettleToTheirFeedbackLevel) {
  const std::vector<LadderLevelCase> cases = {
      {"0.1 V, resonance 2 V", 0.01f, "2", 0.00568f},
      {"0.1 V, resonance 8 V", 0.01f, "8", 0.00247f},
      {"2 V, resonance 0 V: clipped", 0.2f, "0", 0.1849f},
  };
  struct Rest {
    float level;
    bool sleeps;
  };
  const auto rest = [](const LadderLevelCase& c, float rate) {
    engine_test::EngineBench bench({.sample_rate = rate});
    auto& filter = bench.Add<ug_filter_biquad>();
    bench.FeedConstant(filter, "Signal", c.input);
    signal_test::FixInputs(bench, filter, {{"Resonance", c.resonance}});
    engine_test::AudioProbe& out = bench.Capture(filter, "Output");
    bench.Run(static_cast<std::int64_t>(2 * rate));
    return Rest{out.GetSamples().back(), filter.IsSettled()};
  };
  for (const LadderLevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(rest(c, 44100.0f).level, c.settled, 0.00005f);
    for (const float rate : {22050.0f, 32000.0f, 96000.0f, 192000.0f}) {
      const Rest here = rest(c, rate);
      const Rest there = rest(c, signal_test::ladder::ReferenceOf(rate));
      EXPECT_NEAR(here.level, there.level, 1e-6f) << rate;
      EXPECT_EQ(here.sleeps, there.sleeps) << rate;
    }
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

// Resonance 10 V at a 1 kHz cutoff, from either pitch scale: the self-oscillation after a small
// impulse keeps its level at every rate, that of 44.1 kHz at 22.05 kHz and that of 48 kHz at 96
// and 192 kHz (the rates the stage formulas are tuned at, which play as they always did).
TEST(LadderFilter, SelfOscillationKeepsItsLevelAtEveryRate) {
  const struct {
    float rate;
    double rms;  // volts
  } cases[] = {{22050.0f, 1.680}, {44100.0f, 1.680}, {48000.0f, 1.554}, {96000.0f, 1.554}, {192000.0f, 1.554}};
  const struct {
    const char* name;
    Values values;
  } scales[] = {{"1 V/octave", {{"Pitch", "6.184425"}, {"Resonance", "10"}}},
                {"1 V/kHz", {{"Freq Scale", "1"}, {"Pitch", "1"}, {"Resonance", "10"}}}};
  for (const auto& scale : scales) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(scale.name) + ", " + std::to_string(c.rate));
      std::vector<float> input(static_cast<std::size_t>(c.rate), 0.0f);
      input[0] = 0.0001f;
      const std::vector<float> out = signal_test::Filtered<ug_filter_biquad>(input, scale.values, c.rate);
      const std::span<const float> last(out.end() - static_cast<std::ptrdiff_t>(c.rate / 4), out.end());
      EXPECT_NEAR(20.0 * std::log10(10.0 * engine_test::Rms(last) / c.rms), 0.0, 0.3);
    }
  }
}

// Fully opened at the lowest rates, the ladder's cutoff stays below half the rate, where each
// stage would keep its rounding undamped: after a burst it comes to rest.
TEST(LadderFilter, AFullyOpenedLadderRestsAfterABurstAtLowRates) {
  for (const float rate : {22050.0f, 24000.0f}) {
    for (const char* resonance : {"0", "5"}) {
      SCOPED_TRACE(std::to_string(rate) + " Hz, resonance " + resonance + " V");
      std::vector<float> input(static_cast<std::size_t>(2 * rate), 0.0f);
      std::uint32_t noise = 1;
      for (std::size_t i = 0; i < input.size() / 8; ++i) {
        noise = noise * 1664525u + 1013904223u;
        input[i] = 0.5f * (static_cast<float>(noise >> 8) / 8388608.0f - 1.0f);
      }
      const std::vector<float> out = signal_test::Filtered<ug_filter_biquad>(
          input, {{"Pitch", "10"}, {"Resonance", resonance}}, rate);
      const std::span<const float> last(out.end() - static_cast<std::ptrdiff_t>(rate / 2), out.end());
      EXPECT_LT(engine_test::Rms(last), 1e-5);
    }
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

// A noise burst, then a silence that streams on (a silent host track), in each of the filter's
// routines: controls fixed, a streaming pitch, a streaming resonance. Without feedback the first
// stages decay on their own; with it the last stage keeps them going at a tiny level.
struct TailCase {
  const char* name;
  const char* streamed;   // the control that streams beside "Signal", or null
  const char* resonance;  // volts
};

const TailCase kTailCases[] = {
    {"controls fixed, no feedback", nullptr, "0"},
    {"controls fixed, resonance 9 V", nullptr, "9"},
    {"pitch streams, no feedback", "Pitch", "0"},
    {"resonance streams", "Resonance", "9"},
};

struct LadderTail {
  explicit LadderTail(const TailCase& c, float rate = 44100.0f)
      : bench({.sample_rate = rate}), filter(bench.Add<ug_filter_biquad>()) {
    bench.FeedBuffer(filter, "Signal", signal_test::WhiteNoise(4410, 0.1f));
    Values fixed = {{"Pitch", "5"}, {"Resonance", c.resonance}};
    if (c.streamed != nullptr) {
      const float value = std::stof(fixed.at(c.streamed)) / 10.0f;
      fixed.erase(c.streamed);
      bench.FeedSignal(filter, c.streamed, [value](sample_clock) { return value; });
    }
    signal_test::FixInputs(bench, filter, fixed);
    out = &bench.Capture(filter, "Output");
  }
  bool StagesFlushed() const {
    const ug_filter_biquad::Stages& s = filter.GetStages();
    const float stages[] = {s.input, s.y1, s.previous_y1, s.y2, s.previous_y2, s.y3, s.previous_y3, s.y4};
    return std::all_of(std::begin(stages), std::end(stages), [](float v) { return v == 0.0f || std::fabs(v) >= FLT_MIN; });
  }
  engine_test::EngineBench bench;
  ug_filter_biquad& filter;
  engine_test::AudioProbe* out = nullptr;
};

// Denormal numbers cost many times a plain operation: neither the stages nor the arithmetic on
// them (the clip's cube of a tiny last stage) may reach that range while the silence lasts.
TEST(LadderFilter, AStreamingSilenceLeavesNoDenormalWork) {
  // At every way the stages' rate is changed too, whose resampling states die away with them.
  for (const float rate : {44100.0f, 22050.0f, 32000.0f, 96000.0f, 192000.0f}) {
    for (const TailCase& c : kTailCases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(rate));
      LadderTail tail(c, rate);
      tail.bench.Run(4410);  // the burst
      int blocks_with_denormals = 0;
      for (int block = 0; block < 3 * static_cast<int>(rate) / 128; ++block) {
        tail.bench.Run(128);
        if (!tail.StagesFlushed()) ++blocks_with_denormals;
      }
      EXPECT_EQ(blocks_with_denormals, 0) << "stages in the denormal range";
      std::feclearexcept(FE_UNDERFLOW);
      tail.bench.Run(static_cast<std::int64_t>(rate));
      EXPECT_FALSE(std::fetestexcept(FE_UNDERFLOW)) << "an operation underflowed";
    }
  }
}

// The tail sounds as it did before its first stages were cut to 0 once they die away: a hash of
// every bit of the output over four seconds, as today's build renders them.
TEST(LadderFilter, TheTailSoundsAsItDid) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const TailCase& c : kTailCases) {
    LadderTail tail(c);
    tail.bench.Run(4 * 44100);
    for (const float sample : tail.out->GetSamples()) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &sample, sizeof bits);
      hash = (hash ^ bits) * 1099511628211ull;
    }
  }
  EXPECT_EQ(hash, 13669527472680576967u);
}

// The last part of a render, that many samples.
std::span<const float> LastOf(const std::vector<float>& out, float count) {
  return {out.end() - static_cast<std::ptrdiff_t>(count), out.end()};
}

// Every rate a host offers plays the patch as its reference rate does (44.1 kHz for the rates
// an octave or two from it, 48 kHz for 24, 32, 96 and 192 kHz): the stages run at the
// reference's rate, the ring of Resonance 10 V within a fifth of a cent, the small-signal response
// at Resonance 0 and 5 V within 0.02 dB from a quarter to twice the cutoff (below 0.42 of the
// rate, where its rate changes are flat).
TEST(LadderFilter, SoundsTheSameAtEveryRate) {
  using signal_test::ladder::MostGainDifference;
  using signal_test::ladder::OctavePitch;
  using signal_test::ladder::RingCents;
  for (const float rate : {22050.0f, 24000.0f, 32000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f}) {
    for (const double cutoff : {250.0, 1000.0, 4000.0, 8000.0}) {
      SCOPED_TRACE(std::to_string(cutoff) + " Hz at " + std::to_string(rate));
      EXPECT_NEAR(RingCents({{"Pitch", OctavePitch(cutoff)}, {"Resonance", "10"}}, rate), 0.0, 0.2);
    }
    const Values per_kilohertz = {{"Freq Scale", "1"}, {"Pitch", "0.1"}, {"Resonance", "10"}};
    EXPECT_NEAR(RingCents(per_kilohertz, rate), 0.0, 0.2) << "1 kHz per kHz at " << rate;
    for (const char* resonance : {"0", "5"}) {
      for (const double cutoff : {250.0, 1000.0, 4000.0, 8000.0, 10000.0}) {
        SCOPED_TRACE(std::to_string(cutoff) + " Hz, resonance " + resonance + " V at " + std::to_string(rate));
        const Values values = {{"Pitch", OctavePitch(cutoff)}, {"Resonance", resonance}};
        EXPECT_LT(MostGainDifference(values, rate, cutoff, 2.0), 0.02);
      }
    }
  }
}

// Its feedback delayed or extrapolated, the ladder at 8 V rings down at every rate and cutoff, as
// it does at the reference rates.
TEST(LadderFilter, BelowSelfOscillationItComesToRestAtEveryRate) {
  for (const float rate : {22050.0f, 24000.0f, 32000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f}) {
    for (int volts = 0; volts <= 10; volts += 2) {
      SCOPED_TRACE(std::to_string(rate) + " Hz, pitch " + std::to_string(volts) + " V");
      std::vector<float> input(static_cast<std::size_t>(rate / 2), 0.0f);
      input[0] = 0.1f;
      const std::vector<float> out = signal_test::Filtered<ug_filter_biquad>(
          input, {{"Pitch", std::to_string(volts)}, {"Resonance", "8"}}, rate);
      EXPECT_LT(engine_test::Rms(LastOf(out, rate / 8)), 1e-5);
    }
  }
}

// Audio-rate controls at every rate, whichever way the stages' rate is changed: Pitch swung 3 V
// at 1.3 kHz and Resonance 1 V below 10 V at 1.7 kHz keep a loud input finite and within the
// clip's reach, and a burst of NaN on any input is forgotten by the next settle check.
TEST(LadderFilter, AudioRateControlsAndBurstsStayBoundedAtEveryRate) {
  enum class Drive { kModulated, kBurst, kClean };
  const auto render = [](float rate, Drive drive, const char* burst_plug) {
    engine_test::EngineBench bench({.sample_rate = rate});
    auto& filter = bench.Add<ug_filter_biquad>();
    const auto burst = [=](const char* plug, float value, sample_clock t) {
      const bool in_burst = drive == Drive::kBurst && std::string_view(plug) == burst_plug && t >= 1000 && t < 1008;
      return in_burst ? std::numeric_limits<float>::quiet_NaN() : value;
    };
    const auto wave = [rate](double frequency, sample_clock t) {
      return static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(t) / rate));
    };
    const bool modulated = drive == Drive::kModulated;
    bench.FeedSignal(filter, "Signal", [=](sample_clock t) { return burst("Signal", 0.5f * wave(220.0, t), t); });
    bench.FeedSignal(filter, "Pitch",
                     [=](sample_clock t) { return burst("Pitch", 0.6f + (modulated ? 0.3f * wave(1300.0, t) : 0.0f), t); });
    bench.FeedSignal(filter, "Resonance", [=](sample_clock t) {
      return burst("Resonance", modulated ? 0.95f + 0.05f * wave(1700.0, t) : 0.9f, t);
    });
    engine_test::AudioProbe& out = bench.Capture(filter, "Output");
    bench.Run(static_cast<std::int64_t>(2.5 * rate));
    return out.GetSamples();
  };
  for (const float rate : {22050.0f, 32000.0f, 44100.0f, 88200.0f, 192000.0f}) {
    SCOPED_TRACE(rate);
    const std::vector<float> moved = render(rate, Drive::kModulated, "");
    EXPECT_EQ(engine_test::CountNonFinite(moved), 0u);
    EXPECT_LT(engine_test::Peak(moved), 1.0f);  // the clip gives 9.4 V at most
    const std::vector<float> clean = render(rate, Drive::kClean, "");
    const auto recovered = static_cast<std::ptrdiff_t>(1.2 * rate);
    const std::vector<float> expected(clean.begin() + recovered, clean.end());
    for (const char* plug : {"Signal", "Pitch", "Resonance"}) {
      SCOPED_TRACE(plug);
      const std::vector<float> hit = render(rate, Drive::kBurst, plug);
      const std::vector<float> after(hit.begin() + recovered, hit.end());
      ASSERT_EQ(engine_test::CountNonFinite(after), 0u);
      EXPECT_NEAR(engine_test::Rms(after), engine_test::Rms(expected), 0.02 * engine_test::Rms(expected));
    }
  }
}

// At the rates its formulas are tuned for the ladder plays every sample as it always did: a hash
// of every bit of noise through each routine, from either pitch scale, at 44.1 and 48 kHz.
TEST(LadderFilter, TheReferenceRatesSoundAsTheyDid) {
  const Values patches[] = {{{"Pitch", "6.2"}, {"Resonance", "0"}},
                            {{"Pitch", "7.5"}, {"Resonance", "10"}},
                            {{"Freq Scale", "1"}, {"Pitch", "0.4"}, {"Resonance", "6"}}};
  for (const float rate : {44100.0f, 48000.0f}) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const Values& values : patches) {
      const std::vector<float> out =
          signal_test::Filtered<ug_filter_biquad>(signal_test::WhiteNoise(8192, 0.3f), values, rate);
      for (const float sample : out) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &sample, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
      }
    }
    // The pitch swept per sample: the routine that takes its coefficients each sample.
    engine_test::EngineBench bench({.sample_rate = rate});
    auto& filter = bench.Add<ug_filter_biquad>();
    bench.FeedBuffer(filter, "Signal", signal_test::WhiteNoise(8192, 0.3f));
    bench.FeedSignal(filter, "Pitch",
                     [](sample_clock t) { return 0.5f + 0.3f * std::sin(0.001f * static_cast<float>(t)); });
    signal_test::FixInputs(bench, filter, {{"Resonance", "8"}});
    engine_test::AudioProbe& out = bench.Capture(filter, "Output");
    bench.Run(8192);
    for (const float sample : out.GetSamples()) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &sample, sizeof bits);
      hash = (hash ^ bits) * 1099511628211ull;
    }
    EXPECT_EQ(hash, rate == 44100.0f ? 15357503893434470150u : 723084859259738540u) << rate;
  }
}

}  // namespace
