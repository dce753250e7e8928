// "Soundfont Oscillator": key and step from the pitch, the first read, looping and ending,
// stereo pairs, velocity splits, and positions held inside the sample data.
#include "modules/files/ug_osc_sf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "soundfont_patch.h"

namespace files_test {
namespace {

using engine_test::AudioProbe;
using engine_test::ConstantFeed;

class OscSfTest : public SoundFontPatch {
 protected:
  void Build(const Sf2Bank& bank, float pitch = 0.5f) {
    document.Load(WriteSf2(bank));
    osc = &AddModule<ug_osc_sf>();
    gate = &Add<ConstantFeed>(0.0f);
    pitch_feed = &Add<ConstantFeed>(pitch);
    velocity = &Add<ConstantFeed>(0.8f);
    bank_feed = &Add<engine_test::ListFeed>();
    Connect(*bank_feed, 0, *osc, ug_osc_sf::kBank);
    Connect(*gate, 0, *osc, ug_osc_sf::kGate);
    Connect(*pitch_feed, 0, *osc, ug_osc_sf::kPitch);
    Connect(*velocity, 0, *osc, ug_osc_sf::kVelocity);
    left = &Probe(*osc, ug_osc_sf::kLeft);
    right = &Probe(*osc, ug_osc_sf::kRight);
    FinishBuild();
    Start();
    Run(kHostBlock);
  }
  // Raises the gate now and runs; the left output from the gate on, as sample values.
  std::vector<float> Play(int samples, AudioProbe* probe = nullptr) {
    start = master.GetEngineClock();
    gate->SetAt(start, 1.0f);
    Run(samples);
    return AsSampleValues((probe != nullptr ? probe : left)->From(start));
  }
  std::vector<float> First(const std::vector<float>& samples, std::size_t count) {
    return {samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(count)};
  }

  ug_osc_sf* osc = nullptr;
  ConstantFeed* gate = nullptr;
  ConstantFeed* pitch_feed = nullptr;
  ConstantFeed* velocity = nullptr;
  engine_test::ListFeed* bank_feed = nullptr;
  AudioProbe* left = nullptr;
  AudioProbe* right = nullptr;
  sample_clock start = 0;
};

constexpr float kSixVolts = 0.6f;

TEST_F(OscSfTest, FiveVoltsReadsTheStartSampleAtRootPitch) {
  Build(OneSampleBank(Ramp(64, 10), 1, 8, 60));
  const std::vector<float> out = Play(kHostBlock);
  EXPECT_EQ(osc->GetStep(), 1u << 24);
  EXPECT_EQ(First(out, 4), (std::vector<float>{0, 10, 20, 30}));
}

TEST_F(OscSfTest, SixVoltsSelectsKey81AndStepsTwice) {
  Sf2Bank bank = OneSampleBank(Ramp(64, 10), 1, 8, 60);
  bank.sample_data.resize(128, 0);
  bank.samples.push_back({.name = "High", .start = 64, .end = 128, .loop_start = 70, .loop_end = 120, .key = 81});
  bank.instruments = {{"I", {{KeyRange(0, 80), {54, 1}, SampleId(0)}, {KeyRange(81, 127), {54, 1}, SampleId(1)}}}};
  for (int i = 0; i < 64; ++i) bank.sample_data[static_cast<std::size_t>(64 + i)] = static_cast<std::int16_t>(-i);
  Build(bank, kSixVolts);
  const std::vector<float> out = Play(kHostBlock);
  // Key 81 on its own root: the ratio is 1 again.
  EXPECT_NEAR(static_cast<double>(osc->GetStep()), 1u << 24, 2.0);
  EXPECT_EQ(First(out, 3), (std::vector<float>{0, -1, -2}));
}

TEST_F(OscSfTest, SixVoltsOnRoot69StepsAnOctaveAndWrapsPastTheLoopEnd) {
  // Loop 10-15: 16 wraps to 11, 15 to 10, never below the loop start.
  Build(OneSampleBank(Ramp(32), 1, 10, 15), kSixVolts);
  const std::vector<float> out = Play(kHostBlock);
  // 0.6 as a float is 2.4e-8 high: 2^25 within that rounding.
  EXPECT_NEAR(static_cast<double>(osc->GetStep()), 1u << 25, 8.0);
  EXPECT_EQ(First(out, 13), (std::vector<float>{0, 2, 4, 6, 8, 10, 12, 14, 11, 13, 10, 12, 14}));
}

TEST_F(OscSfTest, WithoutALoopTheNotePlaysOnceAndStops) {
  struct Case {
    const char* name;
    int mode;
    std::uint32_t loop_start, loop_end;
  };
  for (const Case& c : {Case{"mode 0", 0, 2, 6}, Case{"mode 2, unused, plays as mode 0", 2, 2, 6},
                        Case{"empty loop", 1, 5, 5}, Case{"loop ends before it starts", 1, 6, 2}}) {
    SCOPED_TRACE(c.name);
    NewEngine();
    document.plugs.clear();
    Build(OneSampleBank(Ramp(8, 100), c.mode, c.loop_start, c.loop_end));
    const std::vector<float> out = Play(kHostBlock);
    EXPECT_EQ(First(out, 10), (std::vector<float>{0, 100, 200, 300, 400, 500, 600, 700, 0, 0}));
    EXPECT_FALSE(osc->IsPlaying());
    ASSERT_FALSE(left->GetStates().empty());
    EXPECT_EQ(left->GetStates().back(), (AudioProbe::StateChange{start + 8, ST_STOP}));
  }
}

TEST_F(OscSfTest, AFallingGateLeavesAMode3LoopAtItsNextPass) {
  Build(OneSampleBank(Ramp(12, 10), 3, 4, 8));
  Play(6);
  gate->SetAt(master.GetEngineClock(), 0.0f);
  Run(kHostBlock);
  const std::vector<float> out = AsSampleValues(left->From(start));
  // 0-5 held, 6 and 7 end the pass, then on to the sample's end.
  EXPECT_EQ(First(out, 14), (std::vector<float>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 0, 0}));
  EXPECT_FALSE(osc->IsPlaying());
}

// A loop of one period of a sine, silence around it, played a semitone up (so that the taps
// fall between samples): while the note loops, the taps at the seam read the loop's other end,
// and the output is that of the same sine running on and on.
TEST_F(OscSfTest, TapsAtALoopsSeamReadInsideTheLoop) {
  constexpr int kPeriod = 32;
  constexpr int kLead = 16;
  const auto sine = [](int i) { return static_cast<std::int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * i / kPeriod))); };
  std::vector<std::int16_t> looped(kLead + kPeriod + 16, 0);
  std::vector<std::int16_t> endless(kLead + kPeriod * 200, 0);
  for (int i = 0; i < kPeriod; ++i) looped[static_cast<std::size_t>(kLead + i)] = sine(i);
  for (int i = kLead; i < static_cast<int>(endless.size()); ++i) endless[static_cast<std::size_t>(i)] = sine(i - kLead);
  constexpr float kSemitoneUp = 0.5f + 1.0f / 120.0f;
  constexpr int kSamples = 5000;
  Build(OneSampleBank(endless, 0, 0, 0), kSemitoneUp);
  const std::vector<float> running = First(Play(kSamples), kSamples);
  for (const int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    NewEngine();
    document.plugs.clear();
    Build(OneSampleBank(looped, mode, kLead, kLead + kPeriod), kSemitoneUp);
    const std::vector<float> out = First(Play(kSamples), kSamples);
    int differing = 0;
    for (int i = 0; i < kSamples; ++i) differing += out[static_cast<std::size_t>(i)] != running[static_cast<std::size_t>(i)] ? 1 : 0;
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(OscSfTest, StereoPairsAndBrokenLinks) {
  struct Case {
    const char* name;
    std::uint16_t right_type, left_type;
    float expected_left, expected_right;
  };
  // Sample 0 (values 100) and 1 (values 200); the zone names sample 1.
  for (const Case& c : {Case{"pair found through its left sample", kSfSampleRight, kSfSampleLeft, 200, 100},
                        Case{"right linked to a mono sample", kSfSampleMono, kSfSampleRight, 200, 200}}) {
    SCOPED_TRACE(c.name);
    NewEngine();
    document.plugs.clear();
    Sf2Bank bank = OneSampleBank(std::vector<std::int16_t>(32, 100), 1, 2, 14);
    for (std::size_t i = 16; i < 32; ++i) bank.sample_data[i] = 200;
    bank.samples = {{.name = "R", .start = 0, .end = 16, .loop_start = 2, .loop_end = 14, .key = 69, .link = 1,
                     .type = c.right_type},
                    {.name = "L", .start = 16, .end = 32, .loop_start = 18, .loop_end = 30, .key = 69, .link = 0,
                     .type = c.left_type}};
    bank.instruments = {{"I", {{{54, 1}, SampleId(1)}}}};
    Build(bank);
    const std::vector<float> l = Play(8);
    const std::vector<float> r = AsSampleValues(right->From(start));
    EXPECT_FLOAT_EQ(l[4], c.expected_left);
    EXPECT_FLOAT_EQ(r[4], c.expected_right);
  }
}

TEST_F(OscSfTest, EightVoltsOfVelocityChoosesVelocity101) {
  Sf2Bank bank = OneSampleBank(std::vector<std::int16_t>(48, 0), 1, 2, 14);
  for (int z = 0; z < 3; ++z) {
    std::fill_n(bank.sample_data.begin() + 16 * z, 16, static_cast<std::int16_t>(100 * (z + 1)));
    bank.samples.push_back({.name = "V", .start = 16u * z, .end = 16u * z + 16, .loop_start = 16u * z + 2,
                            .loop_end = 16u * z + 14, .key = 69});
  }
  bank.samples.erase(bank.samples.begin());
  bank.instruments = {{"I",
                       {{VelocityRange(0, 100), {54, 1}, SampleId(0)},
                        {VelocityRange(101, 101), {54, 1}, SampleId(1)},
                        {VelocityRange(102, 127), {54, 1}, SampleId(2)}}}};
  Build(bank);
  EXPECT_FLOAT_EQ(Play(4)[2], 200.0f);
}

TEST_F(OscSfTest, ChangingTheBankWhileANotePlaysRestartsIt) {
  // Bank 1's preset 0 plays a ramp down from 0 after the ramp up.
  Sf2Bank bank = OneSampleBank(Ramp(32, 10), 1, 4, 28);
  bank.sample_data.resize(64);
  for (int i = 0; i < 32; ++i) bank.sample_data[static_cast<std::size_t>(32 + i)] = static_cast<std::int16_t>(-10 * i);
  bank.samples.push_back({.name = "Down", .start = 32, .end = 64, .loop_start = 36, .loop_end = 60, .key = 69});
  bank.instruments.push_back({"Down", {{{54, 1}, SampleId(1)}}});
  bank.presets.push_back({"Down", 0, 1, {{Instrument(1)}}});
  Build(bank);
  Play(10);
  const sample_clock change = master.GetEngineClock();
  bank_feed->SetAt(change, 1);
  Run(kHostBlock);
  const std::vector<float> out = AsSampleValues(left->From(change));
  EXPECT_EQ(First(out, 3), (std::vector<float>{0, -10, -20}));
  EXPECT_TRUE(osc->IsPlaying());
}

TEST_F(OscSfTest, AStartAtIndexZeroReadsZerosBeforeIt) {
  Build(OneSampleBank(std::vector<std::int16_t>(16, 1000), 1, 2, 14));
  Play(4);
  const float* table = osc->GetSincTable();
  // Half a sample past the start: three taps before it are padding.
  double expected = 0.0;
  for (int tap = 3; tap < 8; ++tap) expected += 1000.0 * table[16 * 8 + tap];
  EXPECT_NEAR(osc->ReadInterpolated(0, 1u << 23), expected * 524288.0 / 68719476736.0, 1e-7);
  // Near the data's end the taps past it are padding too.
  EXPECT_TRUE(std::isfinite(osc->ReadInterpolated(15, 0xFFFFFF)));
}

// Eight octaves above the root and more, where a step is 255 samples or more: the one-shot
// note is used up and ends, the loop goes on sounding its ramp.
TEST_F(OscSfTest, StepsOf255SamplesOrMoreStillMoveOn) {
  const float eight_octaves = 0.5f + 0.8f;
  const float ratio_255_5 = 0.5f + static_cast<float>(std::log2(255.5) / 10.0);
  for (const float pitch : {ratio_255_5, eight_octaves, 0.5f + 0.9f}) {
    for (const int mode : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "pitch " << pitch << ", mode " << mode);
      NewEngine();
      document.plugs.clear();
      Build(OneSampleBank(Ramp(2048), mode, 8, 2040), pitch);
      const std::vector<float> out = Play(4 * kHostBlock);
      EXPECT_EQ(osc->IsPlaying(), mode == 1);
      const std::vector<float> late(out.end() - kHostBlock, out.end());
      EXPECT_EQ(std::count(late.begin(), late.end(), late.front()) == kHostBlock, mode == 0) << "a loop varies";
    }
  }
}

TEST_F(OscSfTest, OutlandishPitchesStayDefined) {
  for (const float pitch : {std::numeric_limits<float>::quiet_NaN(), 100.0f, -100.0f}) {
    SCOPED_TRACE(pitch);
    NewEngine();
    document.plugs.clear();
    Build(OneSampleBank(Ramp(64), 1, 8, 60), pitch);
    const std::vector<float> out = Play(kHostBlock);
    for (float s : out) ASSERT_TRUE(std::isfinite(s));
  }
}

}  // namespace
}  // namespace files_test
