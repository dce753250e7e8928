// "Oscillator" on the engine test bench: pitch, waveforms, band limits, noise, sync and phase
// modulation, as a hand-built engine plays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "modules/signal/oscillator_pitch.h"
#include "modules/signal/ug_oscillator2.h"
#include "oscillator_patch.h"
#include "registry/module_registry.h"
#include "spectrum.h"
#include "support/scripted_feed.h"
#include "support/signal_measure.h"

namespace {

using engine_test::BenchConfig;
using engine_test::ConstantFeed;
using engine_test::MeasureFrequency;
using engine_test::ListFeed;
using signal_test::OscillatorPatch;
using signal_test::PowerDecibels;
using signal_test::PowerSpectrum;
using Values = std::map<std::string, std::string>;

constexpr double kRate = 44100.0;
constexpr sample_clock kSettled = 1000;  // past the table fades of the start

std::vector<float> Play(const Values& values, std::int64_t samples, BenchConfig config = {}) {
  OscillatorPatch patch(config);
  patch.Fix(values);
  return patch.Render(samples + static_cast<std::int64_t>(kSettled), kSettled);
}

// The sine read at a phase in cycles, as the sine table gives it (within its interpolation).
double SineAt(double cycles) { return 0.5 * std::sin(2.0 * std::numbers::pi * cycles); }

// The strongest bin within `width` bins of a frequency.
double PowerNear(const std::vector<double>& power, double frequency, double rate, std::size_t n,
                 int width = 4) {
  const auto centre = static_cast<long>(std::lround(frequency * static_cast<double>(n) / rate));
  double peak = 0.0;
  for (long k = centre - width; k <= centre + width; ++k) {
    if (k >= 0 && k < static_cast<long>(power.size())) peak = std::max(peak, power[static_cast<std::size_t>(k)]);
  }
  return peak;
}

// Harmonic h of a tone at f0, in dB below the fundamental.
double HarmonicDb(std::span<const float> samples, double f0, int h) {
  const std::vector<double> power = PowerSpectrum(samples);
  return PowerDecibels(PowerNear(power, h * f0, kRate, samples.size()) /
                       PowerNear(power, f0, kRate, samples.size()));
}

// --- Pitch ---

struct PitchCase {
  const char* name;
  float rate;
  Values values;
  double frequency;
  double tolerance;
};

TEST(OscillatorPitch, MeasuredFrequencies) {
  const std::vector<PitchCase> cases = {
      {"5 V sine", 44100.0f, {{"Waveform", "0"}, {"Pitch", "5"}}, 440.0, 0.005},
      {"5 V sine at 48 kHz", 48000.0f, {{"Waveform", "0"}, {"Pitch", "5"}}, 440.0, 0.005},
      {"1 V/kHz at 1 V", 44100.0f, {{"Waveform", "0"}, {"Freq Scale", "1"}, {"Pitch", "1"}}, 1000.0, 0.0005},
      {"6 V saw", 44100.0f, {{"Waveform", "1"}, {"Pitch", "6"}}, 880.0, 0.01},
      {"0 V triangle", 44100.0f, {{"Waveform", "3"}, {"Pitch", "0"}}, 13.75, 0.001},
  };
  for (const PitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> out = Play(c.values, 10 * static_cast<std::int64_t>(c.rate), {.sample_rate = c.rate});
    EXPECT_NEAR(MeasureFrequency(out, c.rate), c.frequency, c.tolerance);
  }
}

TEST(OscillatorPitch, TheApplicationsPitchTableFollowsItsSampleRate) {
  OscillatorPatch patch;
  const std::int32_t* at_44k = BuildPitchTable(patch.osc);
  EXPECT_EQ(OctavePitchToIncrement(0.5f, at_44k), 42852281u);
  EXPECT_EQ(BuildPitchTable(patch.osc), at_44k);  // filled once per rate
  patch.bench.GetApplication().sample_rate = 48000.0f;
  EXPECT_EQ(OctavePitchToIncrement(0.5f, BuildPitchTable(patch.osc)), 39370533u);
}

// The fixed-point conversion against the exponential it stands for, over every octave it does
// not saturate in, and at the limits where it saturates or gives 0.
TEST(OscillatorPitch, OctaveIncrementsFollowTheExponential) {
  OscillatorPatch patch;
  const std::int32_t* table = BuildPitchTable(patch.osc);
  for (float pitch = -2.3f; pitch < 1.15f; pitch += 0.0137f) {
    SCOPED_TRACE(pitch);
    const double expected = 440.0 * std::exp2(10.0 * pitch - 5.0) * 4294967296.0 / 44100.0;
    EXPECT_NEAR(OctavePitchToIncrement(pitch, table), expected, std::max(1e-6 * expected, 1.0));
  }
  const float infinity = std::numeric_limits<float>::infinity();
  const struct {
    float pitch;
    std::uint32_t increment;
  } limits[] = {{std::numeric_limits<float>::quiet_NaN(), 0u}, {-infinity, 0u}, {-6.4f, 0u},
                {1.3f, UINT32_MAX}, {infinity, UINT32_MAX}};
  for (const auto& limit : limits) EXPECT_EQ(OctavePitchToIncrement(limit.pitch, table), limit.increment) << limit.pitch;
}

TEST(OscillatorPitch, SinePeaksAtFiveVolts) {
  const std::vector<float> out = Play({{"Waveform", "0"}, {"Pitch", "5"}}, 44100);
  EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 0.5f, 1e-4);
  EXPECT_NEAR(*std::min_element(out.begin(), out.end()), -0.5f, 1e-4);
}

// --- Band limits ---

TEST(OscillatorBandLimit, OneKilohertzSawHoldsSeventeenPartials) {
  const std::vector<float> out =
      Play({{"Waveform", "1"}, {"Freq Scale", "1"}, {"Pitch", "1"}, {"Smooth Peaks (Gibbs Effect)", "0"}}, 65536);
  EXPECT_NEAR(HarmonicDb(out, 1000.0, 17), PowerDecibels(1.0 / (17.0 * 17.0)), 1.0);
  EXPECT_LT(HarmonicDb(out, 1000.0, 18), -75.0);
}

TEST(OscillatorBandLimit, SmoothSawAliasesNear87DecibelsDown) {
  const double f0 = 440.8;
  const std::size_t n = 65536;
  const std::vector<float> out = Play({{"Waveform", "1"}, {"Freq Scale", "1"}, {"Pitch", "0.4408"}}, n);
  const std::vector<double> power = PowerSpectrum(out);
  const double fundamental = PowerNear(power, f0, kRate, n);
  const double bins_per_harmonic = f0 * static_cast<double>(n) / kRate;
  double worst = 0.0;
  for (std::size_t k = 0; k < power.size(); ++k) {
    // Leave out the window's main lobe around every harmonic (and DC).
    const double harmonic = static_cast<double>(k) / bins_per_harmonic;
    if (std::fabs(harmonic - std::round(harmonic)) * bins_per_harmonic < 6.0) continue;
    worst = std::max(worst, power[k]);
  }
  const double worst_db = PowerDecibels(worst / fundamental);
  RecordProperty("worst_alias_db", std::to_string(worst_db));
  EXPECT_NEAR(worst_db, -87.0, 3.0);
}

TEST(OscillatorBandLimit, FallingBackToARicherTableNeedsASemitone) {
  // The 25-partial table serves up to 785.8 Hz; a semitone below that is 741.7 Hz.
  OscillatorPatch patch;
  ConstantFeed& pitch = patch.bench.FeedConstant(patch.osc, "Pitch", 0.07f);  // 700 Hz
  patch.Fix({{"Waveform", "1"}, {"Freq Scale", "1"}, {"Smooth Peaks (Gibbs Effect)", "0"}});
  patch.bench.Start();
  const sample_clock stage = 32768;
  const std::vector<float> frequencies = {700.0f, 800.0f, 770.0f, 730.0f};
  for (std::size_t s = 1; s < frequencies.size(); ++s) pitch.SetAt(s * stage, frequencies[s] / 10000.0f);
  const std::vector<float> out = patch.Render(static_cast<std::int64_t>(stage * frequencies.size()));
  const std::vector<bool> has_harmonic_20 = {true, false, false, true};
  for (std::size_t s = 0; s < frequencies.size(); ++s) {
    SCOPED_TRACE(frequencies[s]);
    const std::span<const float> settled(out.data() + s * stage + 1000, 16384);
    EXPECT_EQ(HarmonicDb(settled, frequencies[s], 20) > -60.0, has_harmonic_20[s]);
  }
}

struct SilenceCase {
  const char* waveform;
  const char* pitch;  // volts
};

TEST(OscillatorBandLimit, PitchesTooHighForTheFundamentalFallSilent) {
  // 10.6 V is about 20.3 kHz, above 0.445 x 44.1 kHz; 20 V saturates the increment.
  const std::vector<SilenceCase> cases = {{"0", "10.6"}, {"1", "10.6"}, {"3", "12"}, {"0", "20"},
                                          {"4", "20"}, {"2", "1000"}};
  for (const SilenceCase& c : cases) {
    SCOPED_TRACE(std::string("waveform ") + c.waveform + " at " + c.pitch + " V");
    OscillatorPatch patch;
    patch.Fix({{"Waveform", c.waveform}, {"Pitch", c.pitch}});
    const std::vector<float> out = patch.Render(2048);
    // The start fades from the richest table into silence over 20 samples.
    EXPECT_TRUE(std::all_of(out.begin() + ug_oscillator2::kTableCrossfadeSamples, out.end(),
                            [](float x) { return x == 0.0f; }));
  }
}

// --- Waveforms ---

TEST(OscillatorWaveforms, RampIsExactlyTheNegatedSaw) {
  for (const bool streaming_pitch : {false, true}) {
    SCOPED_TRACE(streaming_pitch ? "streaming pitch" : "static pitch");
    std::vector<float> played[2];
    for (int ramp = 0; ramp < 2; ++ramp) {
      OscillatorPatch patch;
      if (streaming_pitch) {  // 3 to 7 V, across many tables
        patch.bench.FeedSignal(patch.osc, "Pitch", [](sample_clock t) {
          return static_cast<float>(0.5 + 0.2 * std::sin(2.0 * std::numbers::pi * 3.0 * static_cast<double>(t) / kRate));
        });
      }
      patch.Fix({{"Waveform", ramp ? "2" : "1"}, {"Pitch", "3.3"}});
      played[ramp] = patch.Render(20000);
    }
    ASSERT_EQ(played[0].size(), played[1].size());
    for (std::size_t i = 0; i < played[0].size(); ++i) ASSERT_EQ(played[1][i], -played[0][i]) << i;
  }
}

struct DutyCase {
  const char* width;  // volts
  double high_fraction;
};

TEST(OscillatorWaveforms, PulseWidthSetsTheDuty) {
  const double period = 4410.0;  // 10 Hz
  const std::vector<DutyCase> cases = {{"5", 0.25}, {"0", 0.5}, {"-10", 0.995}, {"10", 0.005},
                                       {"-20", 0.995}, {"20", 0.005}, {"-9.9", 0.995}, {"2.5", 0.375}};
  for (const DutyCase& c : cases) {
    SCOPED_TRACE(std::string("width ") + c.width + " V");
    const std::vector<float> out = Play(
        {{"Waveform", "4"}, {"Freq Scale", "1"}, {"Pitch", "0.01"}, {"Pulse Width", c.width}},
        static_cast<std::int64_t>(10 * period));
    // Midway between the levels 0.32 pi (1 - d) and -0.32 pi d.
    const double d = c.high_fraction;
    const double midway = 0.16 * std::numbers::pi * (1.0 - 2.0 * d);
    const auto high = std::count_if(out.begin(), out.end(), [&](float x) { return x > midway; });
    EXPECT_NEAR(static_cast<double>(high) / static_cast<double>(out.size()), d, 0.001);
    EXPECT_NEAR(engine_test::Mean(out), 0.0, 0.002);  // free of DC
  }
}

TEST(OscillatorWaveforms, SquareSwingsAboutFiveVolts) {
  OscillatorPatch patch;
  patch.Fix({{"Waveform", "4"}, {"Freq Scale", "1"}, {"Pitch", "0.01"}, {"Pulse Width", "0"}});
  const std::vector<float> out = patch.Render(4410);  // one cycle of 10 Hz
  // Away from the edges (at 0 and half the cycle).
  const double high = engine_test::Mean(std::span(out).subspan(500, 1200));
  const double low = engine_test::Mean(std::span(out).subspan(2700, 1200));
  EXPECT_NEAR(high, 0.16 * std::numbers::pi, 0.005);
  EXPECT_NEAR(low, -0.16 * std::numbers::pi, 0.005);
}

TEST(OscillatorWaveforms, StreamingPulseWidthMatchesTheFixedOne) {
  std::vector<float> played[2];
  for (int streaming = 0; streaming < 2; ++streaming) {
    OscillatorPatch patch;
    if (streaming) patch.bench.FeedBuffer(patch.osc, "Pulse Width", std::vector<float>(1, 0.3f), true);
    patch.Fix({{"Waveform", "4"}, {"Pitch", "4.2"}, {"Pulse Width", "3"}});
    played[streaming] = patch.Render(10000);
  }
  EXPECT_EQ(played[0], played[1]);
}

TEST(OscillatorWaveforms, SwitchingWaveformFadesFromTheRichestTable) {
  const sample_clock at = 3000;
  std::vector<float> played[2];
  for (int switched = 0; switched < 2; ++switched) {
    OscillatorPatch patch;
    ListFeed& waveform = patch.bench.Add<ListFeed>(static_cast<short>(switched ? ug_oscillator2::kSaw : ug_oscillator2::kTriangle));
    patch.bench.Connect(waveform, 0, patch.osc, "Waveform");
    patch.Fix({{"Pitch", "7"}});
    patch.bench.Start();
    if (switched) waveform.SetAt(at, ug_oscillator2::kTriangle);
    played[switched] = patch.Render(6000);
  }
  const std::vector<float>& triangle = played[0];
  const std::vector<float>& switched = played[1];
  // Within the fade the richest triangle (255 partials, far above the band at 1760 Hz) shows.
  double fade_difference = 0.0;
  for (sample_clock i = at; i < at + ug_oscillator2::kTableCrossfadeSamples; ++i) {
    fade_difference = std::max(fade_difference, static_cast<double>(std::fabs(switched[i] - triangle[i])));
  }
  EXPECT_GT(fade_difference, 1e-4);
  for (sample_clock i = at + ug_oscillator2::kTableCrossfadeSamples; i < switched.size(); ++i) {
    ASSERT_EQ(switched[i], triangle[i]) << i;
  }
}

// --- Noise ---

// The noise generator's next value follows from the last: its low 23 bits are the output's
// mantissa.
float NextNoise(float last) {
  const std::uint32_t low = std::bit_cast<std::uint32_t>(last + 1.5f) & 0x7FFFFFu;
  const std::uint32_t next = (low * 1664525u + 1013904223u) & 0x7FFFFFu;
  return std::bit_cast<float>(0x3F800000u | next) - 1.5f;
}

TEST(OscillatorNoise, WhiteNoiseIsUniformWithinFiveVoltsAndIgnoresInputs) {
  OscillatorPatch patch;
  patch.bench.FeedSine(patch.osc, "Pitch", 5.0, 0.5);
  patch.bench.FeedSine(patch.osc, "Sync", 700.0, 0.5);
  patch.bench.FeedSine(patch.osc, "Phase Mod", 300.0, 0.5);
  patch.Fix({{"Waveform", "5"}});
  const std::vector<float> out = patch.Render(1 << 20);
  for (std::size_t i = 1; i < out.size(); ++i) ASSERT_EQ(out[i], NextNoise(out[i - 1])) << i;
  EXPECT_GE(*std::min_element(out.begin(), out.end()), -0.5f);
  EXPECT_LT(*std::max_element(out.begin(), out.end()), 0.5f);
  EXPECT_NEAR(engine_test::Rms(out), 0.5 / std::sqrt(3.0), 0.01 * 0.2887);
  std::vector<int> histogram(10, 0);
  for (const float x : out) ++histogram[static_cast<std::size_t>((x + 0.5f) * 10.0f)];
  for (const int count : histogram) EXPECT_NEAR(count / static_cast<double>(out.size()), 0.1, 0.002);
}

TEST(OscillatorNoise, PinkNoiseFallsThreeDecibelsPerOctave) {
  const std::size_t segment = 65536;
  const std::vector<float> out = Play({{"Waveform", "6"}}, 64 * static_cast<std::int64_t>(segment));
  const std::vector<double> power = signal_test::AveragePowerSpectrum(out, segment);
  // Power density in third-octave bands from 20 Hz to 15 kHz, against octaves.
  std::vector<double> octaves;
  std::vector<double> levels;
  for (double centre = 20.0; centre <= 15000.0; centre *= std::cbrt(2.0)) {
    const auto low = static_cast<std::size_t>(centre * std::pow(2.0, -1.0 / 6.0) * segment / kRate);
    const auto high = static_cast<std::size_t>(centre * std::pow(2.0, 1.0 / 6.0) * segment / kRate);
    double sum = 0.0;
    for (std::size_t k = low; k <= high; ++k) sum += power[k];
    octaves.push_back(std::log2(centre));
    levels.push_back(PowerDecibels(sum / static_cast<double>(high - low + 1)));
  }
  // Least-squares slope in dB per octave.
  const double n = static_cast<double>(octaves.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < octaves.size(); ++i) {
    sx += octaves[i];
    sy += levels[i];
    sxx += octaves[i] * octaves[i];
    sxy += octaves[i] * levels[i];
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  RecordProperty("pink_slope_db_per_octave", std::to_string(slope));
  EXPECT_NEAR(slope, -3.01, 0.3);
  const double intercept = (sy - slope * sx) / n;
  for (std::size_t i = 0; i < octaves.size(); ++i) {
    EXPECT_NEAR(levels[i], intercept + slope * octaves[i], 1.0) << std::exp2(octaves[i]) << " Hz";
  }
}

// --- Sync ---

// A sine whose "Sync" steps up from 0 V to 2.5 V at `at` (a static change), with the given
// cross-fade setting, beside the same sine unsynced.
struct SyncedSine {
  std::vector<float> synced;
  std::vector<float> free;
};

SyncedSine PlayStaticSync(sample_clock at, const char* crossfade) {
  SyncedSine result;
  for (int synced = 0; synced < 2; ++synced) {
    OscillatorPatch patch;
    ConstantFeed& sync = patch.bench.FeedConstant(patch.osc, "Sync", 0.0f);
    patch.Fix({{"Waveform", "0"}, {"Pitch", "4.3"}, {"Phase Mod", "2.5"}, {"PM Depth", "10"},
               {"Sync X-Fade (Anti Alias)", crossfade}});
    patch.bench.Start();
    if (synced) sync.SetAt(at, 0.25f);
    (synced ? result.synced : result.free) = patch.Render(static_cast<std::int64_t>(at) + 2000);
  }
  return result;
}

TEST(OscillatorSync, StaticRisingEdgeRestartsAtThePhaseModulationOffset) {
  const sample_clock at = 1234;
  const SyncedSine sine = PlayStaticSync(at, "0");
  // The phase restarts at -0.25 cycle (2.5 V x 10 V of modulation): the unsynced sine did too.
  // (The unsynced start fades between two equal tables, which may round differently.)
  for (sample_clock k = 0; k < 2000; ++k) ASSERT_NEAR(sine.synced[at + k], sine.free[k], 1e-6) << k;
  EXPECT_GT(std::fabs(sine.synced[at] - sine.free[at]), 0.01);
}

TEST(OscillatorSync, CrossFadeBlendsFourSamplesFromTheUnsyncedWave) {
  const sample_clock at = 1234;
  const SyncedSine sine = PlayStaticSync(at, "1");
  const float old_weights[] = {0.8f, 0.6f, 0.4f, 0.2f};
  for (sample_clock k = 0; k < 4; ++k) {
    const float expected = (1.0f - old_weights[k]) * sine.free[k] + old_weights[k] * sine.free[at + k];
    EXPECT_NEAR(sine.synced[at + k], expected, 1e-6) << k;
  }
  for (sample_clock k = 4; k < 2000; ++k) ASSERT_NEAR(sine.synced[at + k], sine.free[k], 1e-6) << k;
}

// A table fade (from the open) and sync fades (a crossing every 150 samples) cut by host
// blocks of 3 go on with the weights they have in one call: the samples of blocks of 128.
TEST(OscillatorSync, FadesCarriedIntoTheNextCallKeepTheirWeights) {
  std::vector<float> played[2];
  for (const int block : {128, 3}) {
    OscillatorPatch patch({.host_block_size = block});
    patch.bench.FeedSignal(patch.osc, "Sync", [](sample_clock t) { return t % 150 < 75 ? -0.5f : 0.5f; });
    patch.Fix({{"Waveform", "1"}, {"Pitch", "5"}});
    played[block == 3] = patch.Render(3000);
  }
  for (std::size_t i = 0; i < played[0].size(); ++i) ASSERT_EQ(played[1][i], played[0][i]) << i;
}

TEST(OscillatorSync, StreamingSyncRestartsBetweenSamples) {
  OscillatorPatch probe_patch;
  const int sub_block = probe_patch.bench.GetSubBlockSize();
  // A crossing in the middle of a sub-block and one at the start of a sub-block (its previous
  // sample is the last of the sub-block before).
  for (const sample_clock at : {sample_clock{777}, static_cast<sample_clock>(8 * sub_block)}) {
    SCOPED_TRACE(at);
    OscillatorPatch patch;
    std::vector<float> sync(at, -0.25f);
    sync.resize(at + 4000, 0.75f);  // crosses 0 three quarters of a sample before `at`
    patch.bench.FeedBuffer(patch.osc, "Sync", sync);
    patch.Fix({{"Waveform", "0"}, {"Pitch", "5"}, {"Sync X-Fade (Anti Alias)", "0"}});
    const std::vector<float> out = patch.Render(static_cast<std::int64_t>(at) + 4000);
    const double increment = 42852281.0;  // 5 V at 44.1 kHz
    const double restart = std::trunc(increment * 0.75);
    for (sample_clock k = 0; k < 3000; ++k) {
      ASSERT_NEAR(out[at + k], SineAt((restart + k * increment) / 4294967296.0), 2e-5) << k;
    }
  }
}

TEST(OscillatorSync, ACrossingAfterAStaticSyncStartsFromTheStaticValue) {
  // Sync streams at 7.5 V, holds at -2.5 V, then streams 2.5 V: the crossing lies half a sample
  // before the stream's first sample, measured from the held value, not the last streamed one.
  const sample_clock held = 777;
  const sample_clock streams = 1500;
  OscillatorPatch patch;
  auto& sync = patch.bench.Add<engine_test::ScriptedFeed>(
      [=](sample_clock t) { return t < held ? 0.75f : t < streams ? -0.25f : 0.25f; },
      std::vector<engine_test::ScriptedFeed::Change>{{held, ST_STATIC}, {streams, ST_RUN}});
  patch.bench.Connect(sync, "Out", patch.osc, "Sync");
  patch.Fix({{"Waveform", "0"}, {"Pitch", "5"}, {"Sync X-Fade (Anti Alias)", "0"}});
  const std::vector<float> out = patch.Render(streams + 1000);
  const double increment = 42852281.0;  // 5 V at 44.1 kHz
  const double restart = std::trunc(increment * 0.5);
  for (sample_clock k = 0; k < 1000; ++k) {
    ASSERT_NEAR(out[streams + k], SineAt((restart + k * increment) / 4294967296.0), 2e-5) << k;
  }
}

// --- Phase modulation ---

// A 5 V sine with fixed phase modulation, against the same sine unmodulated.
std::vector<float> PlayModulatedSine(const Values& modulation, bool streaming_modulation = false) {
  OscillatorPatch patch;
  Values values = {{"Waveform", "0"}, {"Pitch", "5"}};
  if (streaming_modulation) {
    const float phase_mod = std::stof(modulation.at("Phase Mod")) / 10.0f;
    patch.bench.FeedBuffer(patch.osc, "Phase Mod", std::vector<float>(1, phase_mod), true);
  }
  for (const auto& [name, text] : modulation) {
    if (!(streaming_modulation && name == "Phase Mod")) values[name] = text;
  }
  patch.Fix(values);
  return patch.Render(5000);
}

struct ModulationCase {
  const char* name;
  Values modulation;
  bool streaming;
  double shift;  // cycles the read phase moves back
};

TEST(OscillatorPhaseMod, ShiftsTheReadPhaseBack) {
  const std::vector<ModulationCase> cases = {
      {"+5 V at depth 10 V", {{"Phase Mod", "5"}, {"PM Depth", "10"}}, false, 0.5},
      {"streaming +5 V at depth 10 V", {{"Phase Mod", "5"}, {"PM Depth", "10"}}, true, 0.5},
      {"2.5 V at depth 5 V", {{"Phase Mod", "2.5"}, {"PM Depth", "5"}}, false, 0.125},
      {"-2.5 V at depth 10 V", {{"Phase Mod", "-2.5"}, {"PM Depth", "10"}}, false, -0.25},
      // Products of many cycles go through 64-bit integers: 32.5 cycles act as a half.
      {"325 V at depth 10 V", {{"Phase Mod", "325"}, {"PM Depth", "10"}}, false, 0.5},
      {"streaming 325 V at depth 10 V", {{"Phase Mod", "325"}, {"PM Depth", "10"}}, true, 0.5},
      // Beyond 64 bits only whole cycles remain; an infinite product moves nothing.
      {"1e11 V", {{"Phase Mod", "1e11"}, {"PM Depth", "10"}}, false, 0.0},
      {"streaming 1e11 V", {{"Phase Mod", "1e11"}, {"PM Depth", "10"}}, true, 0.0},
      {"infinite product", {{"Phase Mod", "5"}, {"PM Depth", "1e39"}}, false, 0.0},
  };
  for (const ModulationCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> out = PlayModulatedSine(c.modulation, c.streaming);
    for (std::size_t n = 0; n < out.size(); ++n) {
      ASSERT_NEAR(out[n], SineAt(n * 42852281.0 / 4294967296.0 - c.shift), 2e-5) << n;
    }
  }
}

TEST(OscillatorPhaseMod, DepthAloneMovesNothingUntilTheModulationChanges) {
  const sample_clock depth_change = 1500;
  const sample_clock modulation_change = 3000;
  OscillatorPatch patch;
  ConstantFeed& modulation = patch.bench.FeedConstant(patch.osc, "Phase Mod", 0.25f);
  ConstantFeed& depth = patch.bench.FeedConstant(patch.osc, "PM Depth", 0.5f);
  patch.Fix({{"Waveform", "0"}, {"Pitch", "5"}});
  patch.bench.Start();
  depth.SetAt(depth_change, 1.0f);
  modulation.SetAt(modulation_change, 0.5f);
  const std::vector<float> out = patch.Render(5000);
  for (sample_clock n = 0; n < out.size(); ++n) {
    const double shift = n < modulation_change ? 0.25 * 0.5 : 0.5 * 1.0;
    ASSERT_NEAR(out[n], SineAt(n * 42852281.0 / 4294967296.0 - shift), 2e-5) << n;
  }
}

TEST(OscillatorPhaseMod, NonFiniteInputsKeepTheOutputFinite) {
  OscillatorPatch patch;
  std::vector<float> hostile = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f, 0.5f};
  patch.bench.FeedBuffer(patch.osc, "Phase Mod", hostile, true);
  patch.bench.FeedBuffer(patch.osc, "Pitch", hostile, true);
  patch.bench.FeedBuffer(patch.osc, "Sync", hostile, true);
  patch.bench.FeedBuffer(patch.osc, "Pulse Width", hostile, true);
  patch.Fix({{"Waveform", "4"}});
  const std::vector<float> out = patch.Render(5000);
  EXPECT_EQ(engine_test::CountNonFinite(out), 0u);
}

// --- Registration ---

TEST(OscillatorRegistration, TheRegistryMakesTheModule) {
  Module_Info* type = ModuleRegistry::Instance().GetModuleInfo("Oscillator");
  ASSERT_NE(type, nullptr);
  const std::unique_ptr<ug_base> module = type->CreateEngineObject();
  EXPECT_NE(dynamic_cast<ug_oscillator2*>(module.get()), nullptr);
  ASSERT_EQ(type->GetPlugDeclarations().size(), 10u);
  EXPECT_EQ(type->GetPlugDeclarations()[ug_oscillator2::kSyncCrossfade].GetName(), "Sync X-Fade (Anti Alias)");
}

}  // namespace
