// One frame of a "GenProg" recording: the band of each bin, the bins' powers gathered into
// bands, the level of a band, and the transform against numpy's.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "modules/analysis/genprog_frame.h"
#include "platform/os/temp_folder.h"

namespace {

using Powers = std::array<float, GenProgFrame::kBins>;
using Bands = std::array<float, GenProgFrame::kBands>;

// The expected bands fit floor(256 x ln(f / 40) / ln(rate / 80)) with f = bin x rate / 1024. Bin 2
// at 44100 Hz gives 256 x ln(2.153) / ln(551.25) = 31.1, so band 31. Below 40 Hz the logarithm is
// negative and the bin gets no band.
TEST(GenProgBandMap, SpreadsTheBinsFromFortyHertzToHalfTheRate) {
  const struct {
    float rate;
    int bin;
    int band;
  } cases[] = {
      {44100.0f, 0, GenProgFrame::kNoBand},  // 0 Hz
      {44100.0f, 1, 2},                      // 43.07 Hz
      {44100.0f, 2, 31},                     // 86.13 Hz: bands narrower than bins
      {44100.0f, 63, 171},
      {44100.0f, 64, 171},  // 2756.25 Hz
      {44100.0f, 65, 172},
      {44100.0f, 511, 255},
      {48000.0f, 1, 6},
      {48000.0f, 511, 255},
      {8000.0f, 5, GenProgFrame::kNoBand},  // 39.06 Hz: below 40 Hz
      {8000.0f, 6, 8},
      {81.0f, 511, 215},  // a rate just above 80 Hz still reaches high bands
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GenProgBandMap(c.rate)[static_cast<std::size_t>(c.bin)], c.band) << c.rate << " Hz, bin " << c.bin;
  }
}

// Half of 80 Hz is 40 Hz, where the bands begin, so at 80 Hz or less no range is left to spread
// the bins over. A negative rate and NaN must end in the same empty map.
TEST(GenProgBandMap, GivesNoBandsAtEightyHertzOrLessAndStaysInRangeAtAnyRate) {
  for (const float rate : {80.0f, 40.0f, 0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN()}) {
    for (const int band : GenProgBandMap(rate)) ASSERT_EQ(band, GenProgFrame::kNoBand) << rate;
  }
  for (const float rate : {80.001f, 1e9f, FLT_MAX, std::numeric_limits<float>::infinity()}) {
    // A higher bin may share the band of the one before it but must not fall to a lower one. Bins
    // without a band are left out of this comparison.
    int previous = GenProgFrame::kNoBand;
    for (const int band : GenProgBandMap(rate)) {
      ASSERT_GE(band, GenProgFrame::kNoBand) << rate;
      ASSERT_LT(band, GenProgFrame::kBands) << rate;
      if (band != GenProgFrame::kNoBand) {
        ASSERT_GE(band, previous) << rate;
        previous = band;
      }
    }
  }
}

TEST(GatherBandPowers, SpreadsABinOverTheBandsUpToItsOwnAndAddsWithinOne) {
  const auto map = GenProgBandMap(44100.0f);
  const auto gather = [&](std::initializer_list<std::pair<int, float>> bins) {
    Powers power{};
    for (const auto& [bin, value] : bins) power[static_cast<std::size_t>(bin)] = value;
    Bands bands;
    // With -1 in place beforehand, a band that GatherBandPowers fails to write shows up, as one
    // without power must read 0.
    bands.fill(-1.0f);
    GatherBandPowers(power, map, bands);
    return bands;
  };
  // Bin 1 fills bands 0 to 2 a third each, bin 2 bands 3 to 31 a 29th each.
  Bands bands = gather({{1, 3.0f}, {2, 29.0f}});
  // 3.0 over 3 bands and 29.0 over 29 bands both come to 1, so bands 0 to 31 are level with no gap
  // where the two bins meet.
  for (int band = 0; band < GenProgFrame::kBands; ++band) {
    EXPECT_FLOAT_EQ(bands[static_cast<std::size_t>(band)], band <= 31 ? 1.0f : 0.0f) << band;
  }
  // Bins 63 and 64 share band 171.
  bands = gather({{63, 0.25f}, {64, 0.5f}, {65, 2.0f}});
  EXPECT_FLOAT_EQ(bands[171], 0.75f);
  EXPECT_FLOAT_EQ(bands[172], 2.0f);
  // Bin 63 has only its own band to fill here: the one below is already taken by bin 62, whose
  // power is 0.
  EXPECT_FLOAT_EQ(bands[170], 0.0f);

  // Without bands nothing is left over from before.
  Powers power;
  power.fill(1.0f);
  bands.fill(5.0f);
  GatherBandPowers(power, GenProgBandMap(80.0f), bands);
  for (const float band : bands) EXPECT_EQ(band, 0.0f);
}

// The cases fit 1 + 0.025 x dB, not less than 0, with dB = 10 x log10(16 x sqrt(power)). For 1e-4
// / 256 the root is 0.01 / 16, times 16 is 0.01, which is -20 dB and so 0.5. A power of 1 gives
// 1.301: levels are not cut off at 1.
TEST(BandLevel, RunsFromZeroAtMinusFortyDecibelsAndNeverIsANumberLess) {
  const struct {
    float power;
    float level;
  } cases[] = {
      {0.0f, 0.0f},           // the floor of 1e-11 lies far below -40 dB
      {1.0f / 256.0f, 1.0f},  // 16 x 1/16: 0 dB
      {1e-8f / 256.0f, 0.0f},   // -40 dB
      {1e-4f / 256.0f, 0.5f},   // -20 dB
      {1.0f, 1.0f + 0.025f * 10.0f * std::log10(16.0f)},
  };
  for (const auto& c : cases) EXPECT_NEAR(BandLevel(c.power), c.level, 1e-6f) << c.power;
  // Infinity and NaN are held to the level of the largest finite power, so the result stays finite
  // whatever the input.
  const float largest = BandLevel(FLT_MAX);
  EXPECT_TRUE(std::isfinite(largest));
  EXPECT_EQ(BandLevel(std::numeric_limits<float>::infinity()), largest);
  EXPECT_EQ(BandLevel(std::numeric_limits<float>::quiet_NaN()), largest);
}

// The reference's "power_error bin_error" of each block.
std::vector<std::pair<double, double>> ReferenceErrors(const std::string& inputs, const std::string& outputs) {
  const std::string command = std::string("/usr/bin/python3 ") + OV_FRAME_FFT_REFERENCE + " " + inputs + " " + outputs;
  std::FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::pair<double, double>> errors;
  double power = 0.0;
  double bin = 0.0;
  while (pipe != nullptr && std::fscanf(pipe, "%lf %lf", &power, &bin) == 2) errors.emplace_back(power, bin);
  // If the pipe did not open or the script stopped early, the list comes back short or empty; the
  // caller has to check its length.
  if (pipe != nullptr) pclose(pipe);
  return errors;
}

TEST(GenProgFrameTransform, EqualsNumpysTransformOverTheSize) {
  // The fixed seed gives the same blocks on each run.
  std::mt19937 random(49);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  std::vector<std::array<float, GenProgFrame::kSize>> blocks(6);
  for (auto& block : blocks) {
    for (float& value : block) value = sample(random);
  }
  // A single 1 at sample 3 has the same power in each bin and differs only in phase, so it tests
  // the bins' angles.
  blocks[0].fill(0.0f);
  blocks[0][3] = 1.0f;
  // 64 whole cycles fit the block, so the power gathers at bin 64 and its mirror image.
  for (int i = 0; i < GenProgFrame::kSize; ++i) {
    blocks[1][static_cast<std::size_t>(i)] = 0.25f * std::sin(2.0f * 3.14159265f * 64.0f * i / GenProgFrame::kSize);
  }
  const TempFolder folder;
  std::ofstream in(folder.Path() + "/in.f32", std::ios::binary);
  std::ofstream out(folder.Path() + "/out.f32", std::ios::binary);
  const GenProgFrame frame;
  for (const auto& block : blocks) {
    // Transform works in place, so it gets a copy and the untouched block goes to the reference as
    // input.
    std::array<float, GenProgFrame::kSize> re = block;
    std::array<float, GenProgFrame::kSize> im{};
    frame.Transform(re, im);
    in.write(reinterpret_cast<const char*>(block.data()), sizeof block);
    out.write(reinterpret_cast<const char*>(re.data()), sizeof re);
    out.write(reinterpret_cast<const char*>(im.data()), sizeof im);
  }
  // Closing flushes both files; the script started next would otherwise read them incomplete.
  in.close();
  out.close();
  const auto errors = ReferenceErrors(folder.Path() + "/in.f32", folder.Path() + "/out.f32");
  // Without this check a script that did not run would leave no errors to compare and the test
  // would pass.
  ASSERT_EQ(errors.size(), blocks.size());
  for (std::size_t i = 0; i < errors.size(); ++i) {
    EXPECT_LT(errors[i].first, 1e-5) << "powers of block " << i;
    EXPECT_LT(errors[i].second, 1e-5) << "bins of block " << i;
  }
}

}  // namespace
