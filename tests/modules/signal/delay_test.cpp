// "Delay" and "Delay2" on the engine test bench at 44.1 kHz: where an impulse comes out for each
// delay time, modulation and feedback, with and without interpolation, by fixed and by streaming
// inputs; read positions held to the line; samples that are not finite; line lengths; and the
// silence watch that lets the module sleep.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modules/signal/ug_delay.h"
#include "modules/signal/ug_delay2.h"
#include "oscillator_patch.h"
#include "support/declared_plugs.h"
#include "support/engine_bench.h"

namespace {

using engine_test::AudioProbe;
using engine_test::EngineBench;
using Values = std::map<std::string, std::string>;
// The samples of an output that are not 0: (time, value).
using Hits = std::vector<std::pair<int, float>>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

Hits NonZero(const std::vector<float>& samples) {
  Hits hits;
  for (std::size_t t = 0; t < samples.size(); ++t) {
    if (samples[t] != 0.0f) hits.emplace_back(static_cast<int>(t), samples[t]);
  }
  return hits;
}

void ExpectHits(const Hits& got, const Hits& expected) {
  ASSERT_EQ(got.size(), expected.size()) << "first at " << (got.empty() ? -1 : got.front().first);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first);
    EXPECT_NEAR(got[i].second, expected[i].second, 1e-6f) << "at " << got[i].first;
  }
}

enum class Feed { kFixed, kConstant, kStreaming };

// A delay of the type with an input signal, its other inputs fixed (volts, by name) or fed a
// value in sample units; the output captured.
struct DelayRig {
  template <class Delay>
  static DelayRig Make(std::vector<float> input, const Values& fixed, std::optional<float> modulation,
                       std::optional<float> feedback, Feed feed) {
    DelayRig rig;
    rig.delay = &rig.bench->Add<Delay>();
    rig.bench->FeedBuffer(*rig.delay, "Signal In", std::move(input));
    for (const auto& [plug, value] : {std::pair{"Modulation", modulation}, std::pair{"Feedback", feedback}}) {
      if (!value) continue;
      const float v = *value;
      if (feed == Feed::kStreaming) {
        rig.bench->FeedSignal(*rig.delay, plug, [v](sample_clock) { return v; });
      } else {
        rig.bench->FeedConstant(*rig.delay, plug, v);
      }
    }
    signal_test::FixInputs(*rig.bench, *rig.delay, fixed);
    rig.out = &rig.bench->Capture(*rig.delay, "Signal Out");
    return rig;
  }
  std::unique_ptr<EngineBench> bench = std::make_unique<EngineBench>(engine_test::BenchConfig{44100.0f, 128});
  ug_delay* delay = nullptr;
  AudioProbe* out = nullptr;
};

TEST(Delay, DeclaresItsPlugsAndTexts) {
  std::vector<engine_test::PlugRow> delay = {
      {"Signal In", DR_IN, PT_AUDIO, "", "", 0x200, ""},
      {"Modulation", DR_IN, PT_AUDIO, "5", "5,-5,5,-5", 1, "Varies the delay time dynamically ( -5V to +5V )"},
      {"Signal Out", DR_OUT, PT_AUDIO, "", "", 0, ""},
      {"Delay Time (secs)", DR_PARAMETER, PT_FLOAT, "0.25", "", 0, "Max delay time in Seconds. Limited to maximum 10s."},
      {"Interpolate Output", DR_PARAMETER, PT_BOOL, "0", "", 0,
       "Provides smoother modulation of delay time, but increases CPU load"},
      {"Feedback", DR_IN, PT_AUDIO, "0", "10,0,10,0", 1, ""},
  };
  ug_delay first;
  engine_test::ExpectDeclarations(first, delay);
  delay[1] = {"Modulation", DR_IN, PT_AUDIO, "10", "10,0,10,0", 1, "Varies the delay time dynamically ( 0 to 10V )"};
  delay[3].default_text = "1.0";
  ug_delay2 second;
  engine_test::ExpectDeclarations(second, delay);
}

struct ImpulseCase {
  const char* name;
  bool delay2;
  Values fixed;
  std::optional<float> modulation;  // sample units, fed rather than fixed
  std::optional<float> feedback;
  int samples;
  Hits expected;
};

TEST(Delay, AnImpulseComesOutWhereTheReadPositionSays) {
  const Values quarter{{"Delay Time (secs)", "0.25"}};
  const Values eighth{{"Delay Time (secs)", "0.125"}, {"Interpolate Output", "1"}};  // N = 5512
  const std::vector<ImpulseCase> cases = {
      {"5 V: one sample less than the line", false, quarter, {}, {}, 12000, {{11024, 1.0f}}},
      {"0 V: half the line", false, {{"Delay Time (secs)", "0.25"}, {"Modulation", "0"}}, {}, {}, 12000, {{5513, 1.0f}}},
      {"0 V interpolated",
       false,
       {{"Delay Time (secs)", "0.25"}, {"Modulation", "0"}, {"Interpolate Output", "1"}},
       {},
       {},
       12000,
       {{5512, 0.5f}, {5513, 0.5f}}},
      {"Delay2 at 0 V does not delay", true, {{"Modulation", "0"}}, {}, {}, 50000, {{0, 1.0f}}},
      {"Delay2 at 10 V delays by the line less one", true, {}, {}, {}, 50000, {{44099, 1.0f}}},
      {"feedback 2.5 V", false, {{"Delay Time (secs)", "0.125"}}, {}, 0.25f, 20000,
       {{5511, 1.0f}, {11023, 0.25f}, {16535, 0.0625f}}},
      // Held to the line with no fraction; in the line, interpolated.
      {"just below one sample", false, eighth, 0.5f - 0x1p-13f, {}, 6000, {{5511, 1.0f}}},
      {"below the line's start", false, eighth, 0.5625f, {}, 6000, {{5511, 1.0f}}},
      {"past the line's end", false, eighth, -0.5625f, {}, 6000, {{0, 1.0f}}},
      {"NaN is the top of the range", false, eighth, kNaN, {}, 6000, {{5511, 1.0f}}},
      {"inside the line", false, eighth, 0.0625f, {}, 6000, {{3100, 0.5f}, {3101, 0.5f}}},
  };
  for (const ImpulseCase& c : cases) {
    for (const Feed feed : {Feed::kConstant, Feed::kStreaming}) {
      if (feed == Feed::kStreaming && !c.modulation && !c.feedback) continue;
      SCOPED_TRACE(std::string(c.name) + (feed == Feed::kStreaming ? ", streaming" : ""));
      DelayRig rig = c.delay2 ? DelayRig::Make<ug_delay2>({1.0f}, c.fixed, c.modulation, c.feedback, feed)
                              : DelayRig::Make<ug_delay>({1.0f}, c.fixed, c.modulation, c.feedback, feed);
      rig.bench->Run(c.samples);
      ExpectHits(NonZero(rig.out->GetSamples()), c.expected);
    }
  }
}

// Without the mend a NaN or infinity recirculates for ever, even with no feedback (0 x NaN is
// NaN), and interpolation spreads it to the neighbour.
TEST(Delay, ASampleThatIsNotFiniteComesOutAsZeroAndLeavesTheLine) {
  for (const float bad : {kNaN, kInfinity, -kInfinity}) {
    for (const char* interpolate : {"0", "1"}) {
      SCOPED_TRACE(std::to_string(bad) + " interpolate " + interpolate);
      std::vector<float> input(21, 0.0f);
      input[10] = bad;
      input[20] = 0.5f;
      DelayRig rig = DelayRig::Make<ug_delay>(input, {{"Delay Time (secs)", "0.01"}, {"Interpolate Output", interpolate}},
                                              {}, {}, Feed::kFixed);
      rig.bench->Run(5000);
      EXPECT_EQ(rig.delay->GetLineLength(), 441);
      for (const float sample : rig.out->GetSamples()) ASSERT_TRUE(std::isfinite(sample));
      ExpectHits(NonZero(rig.out->GetSamples()), {{460, 0.5f}});
    }
  }
}

TEST(Delay, LineLengthsStayBetweenOneSampleAndTenSeconds) {
  struct Case {
    float rate;
    float seconds;
    int length;
  };
  const std::vector<Case> cases = {
      {44100.0f, 0.25f, 11025},      {44100.0f, 0.125f, 5512}, {44100.0f, 0.01f, 441},
      {44100.0f, 10.0f, 441000},     {44100.0f, 20.0f, 441000},
      {44100.0f, 50000.0f, 441000},  // past the range of int before the limit
      {44100.0f, kInfinity, 441000}, {48000.5f, 10.0001f, 480000},
      {44100.0f, 0.0f, 1},           {44100.0f, 1e-9f, 1},     {44100.0f, -3.0f, 1},
      {44100.0f, kNaN, 1},           {44100.0f, -kInfinity, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.seconds) + " s");
    EXPECT_EQ(ug_delay::LineLengthFor(c.rate, c.seconds), c.length);
  }
  DelayRig rig = DelayRig::Make<ug_delay2>({}, {{"Delay Time (secs)", "20"}}, {}, {}, Feed::kFixed);
  rig.bench->Run(256);
  EXPECT_EQ(rig.delay->GetLineLength(), 441000);
}

// The input stops at once (a constant feed that goes 1, then 0); the output stays at ST_RUN
// until it has been silent for a whole line.
TEST(Delay, SleepsOnlyOnceItsOutputHasBeenSilentForAWholeLine) {
  constexpr int kLength = 5512;
  for (const char* feedback : {"0", "10"}) {
    SCOPED_TRACE(std::string("feedback ") + feedback);
    EngineBench bench({44100.0f, 128});
    auto& delay = bench.Add<ug_delay>();
    engine_test::ConstantFeed& input = bench.FeedConstant(delay, "Signal In", 1.0f);
    signal_test::FixInputs(bench, delay, {{"Delay Time (secs)", "0.125"}, {"Feedback", feedback}});
    AudioProbe& out = bench.Capture(delay, "Signal Out");
    bench.Start();
    input.SetAt(1, 0.0f);
    bench.Run(10 * kLength);
    const Hits hits = NonZero(out.GetSamples());
    if (std::string(feedback) == "10") {
      ASSERT_EQ(hits.size(), 10u);
      for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].first, kLength - 1 + static_cast<int>(i) * kLength);
        EXPECT_FLOAT_EQ(hits[i].second, 1.0f);
      }
      EXPECT_EQ(out.GetStates().back().state, ST_RUN) << "never sleeps while the line sounds";
      EXPECT_FALSE(delay.IsSuspended());
      continue;
    }
    ExpectHits(hits, {{kLength - 1, 1.0f}});
    ASSERT_EQ(out.GetStates().back().state, ST_STATIC);
    const sample_clock quiet = out.GetStates().back().time - (kLength - 1);
    EXPECT_GE(quiet, static_cast<sample_clock>(kLength));
    EXPECT_LE(quiet, static_cast<sample_clock>(kLength + 2 * bench.GetSubBlockSize()));
    EXPECT_TRUE(delay.IsSuspended());
  }
}

// A 44-sample line whose echo ends early in a sub-block, where a change on another input splits
// it; the rest of the sub-block is silent for more than a line. The module must not sleep with
// the echo still at the start of its output buffer, which a reader of the buffer would hear
// every block.
TEST(Delay, ALineShorterThanASubBlockSleepsOnlyOnAWholeSilentBuffer) {
  constexpr sample_clock kLength = 44;
  EngineBench bench({44100.0f, 128});
  const auto sub_block = static_cast<sample_clock>(bench.GetSubBlockSize());
  ASSERT_GE(sub_block, 2 * kLength);
  auto& delay = bench.Add<ug_delay>();
  engine_test::ConstantFeed& input = bench.FeedConstant(delay, "Signal In", 0.5f);
  engine_test::ConstantFeed& feedback = bench.FeedConstant(delay, "Feedback", 0.0f);
  signal_test::FixInputs(bench, delay, {{"Delay Time (secs)", "0.001"}});
  AudioProbe& out = bench.Capture(delay, "Signal Out");
  bench.Start();
  ASSERT_EQ(delay.GetLineLength(), kLength);
  const sample_clock stops = 4 * sub_block + 10;
  input.SetAt(stops, 0.0f);
  feedback.SetAt(stops + kLength, 0.0f);
  bench.Run(10 * sub_block);
  ExpectHits(NonZero(out.From(stops + kLength)), {});
  EXPECT_TRUE(delay.IsSuspended());
}

TEST(Delay, ANewDelayTimeClearsTheLine) {
  DelayRig rig = DelayRig::Make<ug_delay>({1.0f}, {{"Delay Time (secs)", "0.25"}}, {}, {}, Feed::kFixed);
  rig.bench->Run(5000);
  rig.delay->GetPlug(ug_delay::kDelayTime)->SetValueFromText("0.2");
  rig.bench->Run(15000);
  EXPECT_EQ(rig.delay->GetLineLength(), 8820);
  EXPECT_TRUE(NonZero(rig.out->GetSamples()).empty()) << "the impulse went with the old line";
}

}  // namespace
