// "Phase Dist Osc" and "1 KHz Tone" on the engine test bench: the shapes' spectra, the cycle
// alternation of two waves, the pitch limit, and the DC tracker of each engine's own rate.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <functional>
#include <vector>

#include "modules/signal/ug_oscillator_pd.h"
#include "modules/signal/ug_test_tone.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"
#include "support/signal_measure.h"

namespace {

using engine_test::AudioProbe;
using engine_test::EngineBench;
using engine_test::MeasureTone;
using Values = std::map<std::string, std::string>;

// Plays the oscillator with fixed plug values and judges it mostly by the amplitude of single
// harmonics, in decibels against half scale or the fundamental. Where two settings must act alike,
// two patches are rendered and compared sample for sample. The harmonic measurement uses this rate
// whatever the patch runs at, so it suits only patches left at their default 44.1 kHz. The test
// tone has its own bench and runs at two rates.
constexpr double kPdRate = 44100.0;

struct PdPatch {
  // feed connects what the values do not fix.
  explicit PdPatch(const Values& values, float rate = 44100.0f,
                   const std::function<void(EngineBench&, ug_oscillator_pd&)>& feed = {})
      : bench({.sample_rate = rate}), osc(bench.Add<ug_oscillator_pd>()) {
    // Feeds come before the fixed values because FixInputs passes over plugs that already have a
    // connector.
    if (feed) feed(bench, osc);
    // "Wave2" defaults to a second wave: a single wave unless the test asks for two.
    Values fixed = values;
    // Adds the entry only when the test gave none, so a test's own second wave survives.
    fixed.try_emplace("Wave2", "-1");
    signal_test::FixInputs(bench, osc, fixed);
    out = &bench.Capture(osc, "Audio Out");
  }
  std::vector<float> Render(std::int64_t samples) {
    bench.Run(samples);
    return out->GetSamples();
  }

  // Declared before osc, whose initializer calls bench.Add; members are initialized in declaration
  // order.
  EngineBench bench;
  ug_oscillator_pd& osc;
  AudioProbe* out;
};

// The amplitude of harmonic k of 440 Hz over a settled second.
double Harmonic(const std::vector<float>& samples, int k, double fundamental = 440.0) {
  // Skips 0.1 s, then takes one second, which holds whole cycles of both 440 and 220 Hz. Callers
  // must render at least 48510 samples, hence their 50000.
  const std::span<const float> settled(samples.data() + 4410, 44100);
  return MeasureTone(settled, fundamental * k, kPdRate).amplitude;
}

// For amplitudes, not powers: a ratio of 0.5 gives about -6 dB. A ratio of zero gives minus
// infinity, which still passes the upper limits below.
double Db(double ratio) { return 20.0 * std::log10(ratio); }

// Indexed by the "Wave1" number, and used only to label failures.
const char* const kShapeNames[] = {"Saw", "Square", "Pulse", "Dbl Sine", "Saw-Pulse", "Reso1", "Reso2", "Reso3"};

TEST(PhaseDistortionOscillator, EveryShapeStartsAtHalfScale) {
  for (int shape = 0; shape < 8; ++shape) {
    SCOPED_TRACE(kShapeNames[shape]);
    PdPatch patch({{"Wave1", std::to_string(shape)}, {"Modulation Depth", "7"}});
    EXPECT_FLOAT_EQ(patch.Render(1).front(), 0.5f);
  }
}

TEST(PhaseDistortionOscillator, AtNoDepthTheBendingShapesGiveOneCosine) {
  for (const int shape : {0, 1, 2, 4}) {
    SCOPED_TRACE(kShapeNames[shape]);
    PdPatch patch({{"Wave1", std::to_string(shape)}, {"Modulation Depth", "0"}});
    const std::vector<float> out = patch.Render(50000);
    EXPECT_NEAR(Harmonic(out, 1), 0.5, 1e-3);
    for (int k = 2; k <= 16; ++k) EXPECT_LT(Db(Harmonic(out, k) / 0.5), -100.0) << "harmonic " << k;
  }
  // Shape 3 runs through two cosine cycles per period, so its tone lies at the second harmonic,
  // 880 Hz, and the fundamental must be absent.
  PdPatch doubled({{"Wave1", "3"}, {"Modulation Depth", "0"}});
  const std::vector<float> out = doubled.Render(50000);
  EXPECT_NEAR(Harmonic(out, 2), 0.5, 1e-3);
  EXPECT_LT(Db(Harmonic(out, 1) / 0.5), -100.0);
}

TEST(PhaseDistortionOscillator, DeepShapesHaveTheirHarmonics) {
  // Both depths share the same expected levels, so going deeper than 9.7 must not change the
  // square noticeably. An ideal square has odd harmonics at 1/k: a third is -9.5 dB and a fifth
  // -14.0 dB.
  for (const char* depth : {"9.7", "12"}) {
    SCOPED_TRACE(depth);
    PdPatch square({{"Wave1", "1"}, {"Modulation Depth", depth}});
    const std::vector<float> out = square.Render(50000);
    const double fundamental = Harmonic(out, 1);
    EXPECT_NEAR(Db(Harmonic(out, 3) / fundamental), -9.6, 0.1);
    EXPECT_NEAR(Db(Harmonic(out, 5) / fundamental), -14.0, 0.1);
    for (const int even : {2, 4, 6}) EXPECT_LT(Db(Harmonic(out, even) / fundamental), -60.0) << even;
  }
  PdPatch reso({{"Wave1", "5"}, {"Modulation Depth", "9.7"}});
  const std::vector<float> out = reso.Render(50000);
  std::vector<double> levels;
  for (int k = 1; k <= 16; ++k) levels.push_back(Harmonic(out, k));
  // Index 0 holds harmonic 1, which the search leaves out so that a strong fundamental cannot win.
  // Index 10 is therefore harmonic 11, and the next check compares harmonic 10 with it.
  const auto peak = std::max_element(levels.begin() + 1, levels.end()) - levels.begin();
  EXPECT_EQ(peak + 1, 11);
  EXPECT_NEAR(Db(levels[9] / levels[10]), -3.1, 0.1);
}

TEST(PhaseDistortionOscillator, TwoWavesAlternateCycleByCycle) {
  PdPatch pair({{"Wave1", "0"}, {"Wave2", "1"}, {"Modulation Depth", "5"}});
  const std::vector<float> out = pair.Render(50000);
  // Alternating two different cycles makes a pattern that repeats every two cycles, which puts
  // energy at 220 Hz, half the pitch. The single wave below must have none there.
  EXPECT_NEAR(Db(Harmonic(out, 1, 220.0) / 0.5), -10.7, 0.1);
  PdPatch single({{"Wave1", "0"}, {"Wave2", "-1"}, {"Modulation Depth", "5"}});
  EXPECT_LT(Db(Harmonic(single.Render(50000), 1, 220.0) / 0.5), -100.0);
}

TEST(PhaseDistortionOscillator, PitchesTheCosineTableCannotPlayAreSilent) {
  // At 1 V per kHz these are 19.7 and 19.6 kHz, either side of the cosine table's limit of about
  // 0.445 x 44100 = 19644 Hz.
  for (const auto& [pitch, sounds] : {std::pair{"19.7", false}, std::pair{"19.6", true}}) {
    SCOPED_TRACE(pitch);
    PdPatch patch({{"Freq Scale", "1"}, {"Pitch", pitch}, {"Modulation Depth", "0"}});
    const std::vector<float> out = patch.Render(4000);
    EXPECT_EQ(engine_test::Peak(std::span(out).subspan(100)) > 0.1f, sounds);
  }
}

TEST(PhaseDistortionOscillator, BadInputsAreHeld) {
  // NaN depth acts as none; shape numbers beyond the lists are held to them.
  PdPatch nan_depth({{"Wave1", "0"}}, 44100.0f, [](EngineBench& bench, ug_oscillator_pd& osc) {
    // Fed through a connection, so the fixed values leave this plug alone.
    bench.FeedConstant(osc, "Modulation Depth", NAN);
  });
  PdPatch plain({{"Wave1", "0"}, {"Modulation Depth", "0"}});
  EXPECT_EQ(nan_depth.Render(2000), plain.Render(2000));
  // 40 is held to 7, the last shape, and -9 to -1, which means no second wave.
  PdPatch beyond({{"Wave1", "40"}, {"Wave2", "-9"}, {"Modulation Depth", "6"}});
  PdPatch last({{"Wave1", "7"}, {"Wave2", "-1"}, {"Modulation Depth", "6"}});
  EXPECT_EQ(beyond.Render(2000), last.Render(2000));
}

TEST(TestTone, AFixedKilohertzAtFiveVolts) {
  // The first sample is already one step into the sine: 0.5 sin(2 pi 1000 / 44100) = 0.070997.
  for (const auto& [rate, first] : {std::pair{44100.0f, 0.070997f}, std::pair{48000.0f, 0.065263f}}) {
    SCOPED_TRACE(rate);
    EngineBench bench({.sample_rate = rate});
    auto& tone = bench.Add<ug_test_tone>();
    AudioProbe& out = bench.Capture(tone, "Signal Out");
    bench.Run(static_cast<std::int64_t>(rate) * 2);
    EXPECT_NEAR(out.GetSamples().front(), first, 1e-6);
    EXPECT_NEAR(engine_test::MeasureFrequency(out.GetSamples(), rate), 1000.0, 0.01);
    EXPECT_NEAR(engine_test::Peak(out.GetSamples()), 0.5f, 1e-4);
    // The output must still be marked as running at the end, not static.
    EXPECT_EQ(out.GetStates().back().state, ST_RUN);
  }
}

}  // namespace
