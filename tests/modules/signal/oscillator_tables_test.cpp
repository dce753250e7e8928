// The wavetable sets, the choice of a table for an increment, and the pitch conversion.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/ulookup.h"
#include "modules/signal/oscillator_pitch.h"
#include "modules/signal/oscillator_wavetables.h"
#include "spectrum.h"

namespace {

using signal_test::Fft;

// The harmonics present in one cycle of a table (its first 512 points), by their amplitude.
std::vector<double> HarmonicAmplitudes(const Uwavetable& table) {
  std::vector<std::complex<double>> cycle(512);
  for (int j = 0; j < 512; ++j) cycle[static_cast<std::size_t>(j)] = table.GetValue(j);
  Fft(cycle);
  std::vector<double> amplitude(257);
  for (std::size_t h = 0; h < amplitude.size(); ++h) amplitude[h] = 2.0 * std::abs(cycle[h]) / 512.0;
  return amplitude;
}

// The highest harmonic that a table holds (a harmonic at half the table's length is invisible in
// its points, so 256 reads as 255).
int HighestHarmonic(const Uwavetable& table) {
  const std::vector<double> amplitude = HarmonicAmplitudes(table);
  int highest = 0;
  for (std::size_t h = 1; h < amplitude.size(); ++h) {
    if (amplitude[h] > 1e-7) highest = static_cast<int>(h);
  }
  return highest;
}

std::uint32_t HighIncrementOf(int harmonic) {
  return static_cast<std::uint32_t>(2147483648.0 / harmonic * std::exp2(-1.0 / 6.0));
}

struct SetCase {
  const char* name;
  const WavetableSet& set;
  std::vector<int> highest_harmonics;  // richest first
};

class WavetableSetTest : public ::testing::TestWithParam<int> {};

std::vector<SetCase> SetCases() {
  const OscillatorWavetableSets& sets = GetOscillatorWavetables();
  const std::vector<int> saw = {256, 210, 148, 104, 73, 51, 36, 25, 17, 12, 8, 5, 3, 2, 1};
  return {
      {"smooth saw", sets.SmoothSawWavetables, saw},
      {"saw", sets.SawWavetables, saw},
      {"triangle", sets.TriangleWavetables, {255, 231, 163, 115, 81, 57, 39, 27, 19, 13, 9, 5, 3, 1}},
      {"sine", sets.SineWavetables, {1}},
      {"cosine", GetCosineWavetables(), {1}},
  };
}

TEST_P(WavetableSetTest, TablesHoldTheirPartialsAndIncrementLimits) {
  const SetCase c = SetCases()[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  ASSERT_EQ(c.set.size(), c.highest_harmonics.size());
  for (std::size_t t = 0; t < c.set.size(); ++t) {
    SCOPED_TRACE(t);
    const Uwavetable& table = c.set[t];
    const int harmonic = c.highest_harmonics[t];
    EXPECT_TRUE(table.IsReady());
    EXPECT_EQ(table.GetSize(), kWavetablePoints);
    EXPECT_EQ(HighestHarmonic(table), std::min(harmonic, 255));
    EXPECT_EQ(table.highIncrement, HighIncrementOf(harmonic));
    // The next point after the cycle repeats its start, so a read at point 511 interpolates.
    EXPECT_NEAR(table.GetValue(512), table.GetValue(0), 1e-6);
    EXPECT_NEAR(table.GetValue(513), table.GetValue(1), 1e-6);
    if (t == 0) {
      EXPECT_EQ(table.richerHighIncrement, 0u);
      EXPECT_EQ(table.lowIncrement, 0u);
    } else {
      EXPECT_EQ(table.richerHighIncrement, c.set[t - 1].highIncrement);
      EXPECT_EQ(table.lowIncrement,
                static_cast<std::uint32_t>(2147483648.0 / c.highest_harmonics[t - 1] *
                                           std::exp2(-1.0 / 6.0) * std::exp2(-1.0 / 12.0)));
    }
  }
  // Every set ends in the fundamental alone, good up to about 0.445 x the sample rate.
  EXPECT_EQ(c.set.back().highIncrement, 1913190429u);
}

INSTANTIATE_TEST_SUITE_P(AllSets, WavetableSetTest, ::testing::Range(0, 5));

TEST(WavetableShapes, LevelsAndDirections) {
  const OscillatorWavetableSets& sets = GetOscillatorWavetables();
  const Uwavetable& sine = sets.SineWavetables.front();
  EXPECT_NEAR(sine.GetValue(128), 0.5, 1e-7);  // a quarter cycle: +5 V
  EXPECT_NEAR(sine.GetValue(384), -0.5, 1e-7);
  EXPECT_NEAR(GetCosineWavetables().front().GetValue(0), 0.5, 1e-7);

  // The plain saw rises through the cycle from about -0.503 to +0.503 (0.16 pi).
  const Uwavetable& saw = sets.SawWavetables.front();
  EXPECT_LT(saw.GetValue(10), -0.45);
  EXPECT_GT(saw.GetValue(502), 0.45);
  EXPECT_NEAR(saw.GetValue(256), 0.0, 1e-6);
  EXPECT_LT(saw.GetValue(200), saw.GetValue(300));
  const std::vector<double> saw_harmonics = HarmonicAmplitudes(saw);
  EXPECT_NEAR(saw_harmonics[1], 0.32, 1e-6);
  EXPECT_NEAR(saw_harmonics[7], 0.32 / 7, 1e-6);

  // Smoothing rolls the partials off under a Hamming curve: the fundamental stays, the top one
  // keeps 0.54 + 0.46 cos(255 pi / 256) of its level.
  const std::vector<double> smooth = HarmonicAmplitudes(sets.SmoothSawWavetables.front());
  EXPECT_NEAR(smooth[1], 0.32, 1e-6);
  EXPECT_NEAR(smooth[255], 0.32 / 255 * (0.54 + 0.46 * std::cos(254 * std::numbers::pi / 256)), 1e-7);

  // The triangle starts at 0 rising and peaks near +-0.5 at a quarter and three quarters.
  const Uwavetable& triangle = sets.TriangleWavetables.front();
  EXPECT_NEAR(triangle.GetValue(0), 0.0, 1e-6);
  EXPECT_GT(triangle.GetValue(1), 0.0);
  EXPECT_NEAR(triangle.GetValue(128), 0.5, 0.01);
  EXPECT_NEAR(triangle.GetValue(384), -0.5, 0.01);

  const Uwavetable& silent = sets.SilentWavetable;
  EXPECT_TRUE(silent.IsReady());
  ASSERT_EQ(silent.GetSize(), kWavetablePoints);
  for (int j = 0; j < kWavetablePoints; ++j) ASSERT_EQ(silent.GetValue(j), 0.0f);
  EXPECT_EQ(silent.highIncrement, UINT32_MAX);
  EXPECT_EQ(silent.lowIncrement, sine.highIncrement);
  EXPECT_EQ(silent.richerHighIncrement, sine.highIncrement);
}

TEST(WavetableSets, AreBuiltOncePerProcess) {
  // Any instance at any rate reads the same tables; nothing rebuilds or frees them.
  const OscillatorWavetableSets& first = GetOscillatorWavetables();
  EXPECT_EQ(&GetOscillatorWavetables(), &first);
  EXPECT_EQ(GetOscillatorWavetables().SawWavetables.front().GetData(), first.SawWavetables.front().GetData());
  EXPECT_EQ(&GetCosineWavetables(), &GetCosineWavetables());
}

// FNV-1a of each table's 514 floats, as the sets were built with the sine of every large angle
// taken afresh: the quicker build gives the same bits, richest table first.
std::uint64_t TableHash(const Uwavetable& table) {
  std::uint64_t hash = 1469598103934665603ull;
  for (int j = 0; j < table.GetSize(); ++j) {
    const auto bits = std::bit_cast<std::uint32_t>(table.GetValue(j));
    for (int byte = 0; byte < 4; ++byte) {
      hash ^= (bits >> (8 * byte)) & 0xFF;
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

TEST(WavetableSets, HoldTheSameFloatsAsTheyAlwaysHave) {
  const OscillatorWavetableSets& sets = GetOscillatorWavetables();
  struct Case {
    const char* name;
    const WavetableSet& set;
    std::vector<std::uint64_t> hashes;
  };
  const Case cases[] = {
      {"sine", sets.SineWavetables, {0x1adb9b74614ff532ull}},
      {"smooth saw", sets.SmoothSawWavetables,
       {0xa4e0f64ff8a818a3ull, 0xaedb12b1599b6aa6ull, 0xe24f729119c04a56ull, 0x0113cb02834959abull,
        0x72ff9c84b7acf09cull, 0x52632c5a45aed0caull, 0xf1890c23d895e298ull, 0xd72976efbec7fc94ull,
        0x1de8641beac3b3c4ull, 0x9bdffce8ab0c04b0ull, 0x0fc6daa5358dfcbbull, 0xbfbf96dbc88dd8cfull,
        0x56913b59bfc9d720ull, 0xeccc798febfab6e4ull, 0x3b05255f5b69cc57ull}},
      {"saw", sets.SawWavetables,
       {0xc1239d9f3b487d70ull, 0xa8ee5e099dfe11a4ull, 0x3cc016b3599f039aull, 0x58c9118204609ff9ull,
        0x17e58bf187c7fe38ull, 0x45499331b1657ae0ull, 0xb2a98366cb687b10ull, 0x104f383321e7b682ull,
        0x21d9113a4e22dc1bull, 0x79bc7375f1302cc1ull, 0xf366b912f86ce944ull, 0x7b9dcfd433f06b6aull,
        0x502c882112af4363ull, 0xd1cc36c1932fc098ull, 0x3b05255f5b69cc57ull}},
      {"triangle", sets.TriangleWavetables,
       {0xde0fbd931ca898d4ull, 0x235135a8e9b20926ull, 0x68019e5220ffb46cull, 0x133334ecd4f426e9ull,
        0xdec00bf49cb39d9cull, 0xa7ef7be4fa68771aull, 0x0a325b10039647f3ull, 0x243c1006279cf00eull,
        0xe55857b4ed86ef01ull, 0x398939839bd6ab0bull, 0xb71630ab50500c86ull, 0x72b17f5116b4efefull,
        0x7b4c6522fc2676baull, 0x27eac1b8869da60aull}},
      {"cosine", GetCosineWavetables(), {0x114b90760de5bf96ull}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint64_t> hashes;
    for (const Uwavetable& table : c.set) hashes.push_back(TableHash(table));
    EXPECT_EQ(hashes, c.hashes);
  }
}

TEST(WavetableSets, BuildingEmptiesTheSetFirst) {
  WavetableSet set;
  BuildWavetableSet(set, WavetableKind::kTriangle, false);
  BuildWavetableSet(set, WavetableKind::kSine, true);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_NEAR(set.front().GetValue(128), 0.5, 1e-7);
}

TEST(WavetableRead, InterpolatesBetweenPoints) {
  std::vector<float> ramp(kWavetablePoints);
  for (int j = 0; j < kWavetablePoints; ++j) ramp[static_cast<std::size_t>(j)] = static_cast<float>(j);
  EXPECT_EQ(ReadWavetable(ramp.data(), 0), 0.0f);
  EXPECT_EQ(ReadWavetable(ramp.data(), 3u << 23), 3.0f);
  EXPECT_EQ(ReadWavetable(ramp.data(), (3u << 23) + (1u << 22)), 3.5f);
  EXPECT_NEAR(ReadWavetable(ramp.data(), UINT32_MAX), 512.0f, 1e-4);  // the last pair: 511, 512
}

// --- Choosing a table ---

std::uint32_t IncrementOf(double frequency, double sample_rate) {
  return static_cast<std::uint32_t>(frequency * 4294967296.0 / sample_rate + 0.5);
}

int PartialsOfChoice(const WavetableSet& set, std::uint32_t increment) {
  const Uwavetable& chosen = ChooseWavetable(set, GetOscillatorWavetables().SilentWavetable, increment);
  if (&chosen == &GetOscillatorWavetables().SilentWavetable) return 0;
  return HighestHarmonic(chosen);
}

TEST(ChooseWavetable, PicksTheRichestTableThatStaysBelowItsLimit) {
  const WavetableSet& saw = GetOscillatorWavetables().SmoothSawWavetables;
  EXPECT_EQ(PartialsOfChoice(saw, IncrementOf(1000.0, 44100.0)), 17);
  EXPECT_EQ(PartialsOfChoice(saw, IncrementOf(440.8, 44100.0)), 36);
  EXPECT_EQ(PartialsOfChoice(saw, IncrementOf(50.0, 44100.0)), 255);  // the 256-partial table
  EXPECT_EQ(PartialsOfChoice(saw, 0), 255);
  // A table serves increments below its own limit; the poorest also the limit itself.
  EXPECT_EQ(PartialsOfChoice(saw, HighIncrementOf(25) - 1), 25);
  EXPECT_EQ(PartialsOfChoice(saw, HighIncrementOf(25)), 17);
  EXPECT_EQ(PartialsOfChoice(saw, 1913190429u), 1);
  EXPECT_EQ(PartialsOfChoice(saw, 1913190430u), 0);  // silence rather than aliasing
  EXPECT_EQ(PartialsOfChoice(saw, UINT32_MAX), 0);
  EXPECT_EQ(PartialsOfChoice(GetOscillatorWavetables().SineWavetables, 1913190430u), 0);
  EXPECT_EQ(PartialsOfChoice(GetOscillatorWavetables().TriangleWavetables, IncrementOf(1000.0, 44100.0)), 19);
}

// --- Pitch conversion ---

class PitchTableTest : public ::testing::Test {
 protected:
  const std::int32_t* TableFor(int sample_rate) {
    FillPitchTable(table_, sample_rate);
    return table_.GetData();
  }
  ULookup_Integer table_;
};

TEST_F(PitchTableTest, FiveVoltsIsTheIncrementOf440Hz) {
  EXPECT_EQ(OctavePitchToIncrement(0.5f, TableFor(44100)), 42852281u);
  EXPECT_EQ(OctavePitchToIncrement(0.5f, TableFor(48000)), 39370533u);
}

TEST_F(PitchTableTest, EachVoltIsAnOctave) {
  const double rate = 44100.0;
  const std::int32_t* table = TableFor(44100);
  auto frequency = [&](float pitch) { return OctavePitchToIncrement(pitch, table) * rate / 4294967296.0; };
  EXPECT_NEAR(frequency(0.0f), 13.75, 1e-3);
  EXPECT_NEAR(frequency(1.0f), 14080.0, 1e-3);
  // (0.6f is a little above 6 V.)
  EXPECT_NEAR(OctavePitchToIncrement(0.6f, table) / static_cast<double>(OctavePitchToIncrement(0.5f, table)), 2.0, 1e-6);
  EXPECT_NEAR(frequency(0.55f), 440.0 * std::numbers::sqrt2, 1e-3);  // between points of the table
  EXPECT_NEAR(frequency(-0.1f), 6.875, 1e-3);
  // The table covers 3520 to 7040 Hz.
  EXPECT_EQ(table[0], 342818251);
  EXPECT_NEAR(table[512] * rate / 4294967296.0, 7040.0, 1e-3);
}

TEST_F(PitchTableTest, OutOfRangePitchesGiveZeroOrSaturate) {
  const std::int32_t* table = TableFor(44100);
  EXPECT_EQ(OctavePitchToIncrement(-2.4f, table), 0u);   // -24 V: shifted out
  EXPECT_EQ(OctavePitchToIncrement(-1e30f, table), 0u);
  EXPECT_EQ(OctavePitchToIncrement(std::nanf(""), table), 0u);
  EXPECT_EQ(OctavePitchToIncrement(1.7f, table), UINT32_MAX);  // 17 V
  EXPECT_EQ(OctavePitchToIncrement(1.3f, table), UINT32_MAX);  // bits lost in the shift
  EXPECT_EQ(OctavePitchToIncrement(1e30f, table), UINT32_MAX);
  EXPECT_EQ(OctavePitchToIncrement(INFINITY, table), UINT32_MAX);
}

TEST_F(PitchTableTest, RatesTheTableCannotHoldSaturate) {
  // At 8 kHz the top of the table lies above 2^31; at no rate at all every entry saturates.
  EXPECT_EQ(static_cast<std::uint32_t>(TableFor(8000)[512]), IncrementOf(7040.0, 8000.0));
  EXPECT_EQ(static_cast<std::uint32_t>(TableFor(0)[0]), UINT32_MAX);
  EXPECT_EQ(TruncatedSampleRate(44100.9f), 44100);
  EXPECT_EQ(TruncatedSampleRate(std::nanf("")), 0);
  EXPECT_EQ(TruncatedSampleRate(-48000.0f), 0);
}

TEST(KilohertzPitch, OneVoltPerKilohertzClampedToHalfTheRate) {
  EXPECT_EQ(KilohertzPitchToIncrement(0.1f, 44100.0f), IncrementOf(1000.0000149, 44100.0));
  EXPECT_NEAR(KilohertzPitchToIncrement(0.1f, 44100.0f) * 44100.0 / 4294967296.0, 1000.0, 1e-4);
  EXPECT_EQ(KilohertzPitchToIncrement(5.0f, 44100.0f), 2147483648u);
  EXPECT_EQ(KilohertzPitchToIncrement(-0.1f, 44100.0f), 0u);
  EXPECT_EQ(KilohertzPitchToIncrement(std::nanf(""), 44100.0f), 0u);
  EXPECT_EQ(KilohertzPitchToIncrement(0.1f, 0.0f), 0u);
}

}  // namespace
