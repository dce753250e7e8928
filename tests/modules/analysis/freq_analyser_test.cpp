// "Freq Analyser" on the engine test bench with its panel: the spectra it shows of a sine and
// of silence, the first block, the wait for the panel, hostile input and the lent display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "analyser_patch.h"

namespace analysis_test {
namespace {

// These tests feed known signals to the analyser on the bench and read the numbers its panel would
// draw, without painting. The log values follow each analysis at once, while the linear ones keep
// three quarters of their former value, so linear checks either run many analyses or work out the
// partial sum. Tests that use RunAnalyses take each refresh as it comes; the one about waiting
// uses Run and leaves the refresh queued on purpose.
constexpr float kSilentLog = -119.891f;
constexpr float kSilentLinear = -130.758f;

std::vector<float> LogValues(const SpectrumDisplay& display) {
  std::vector<float> values;
  for (int i = 0; i < SpectrumDisplay::kLogPoints; ++i) values.push_back(display.Log(i));
  return values;
}

int LogPeak(const SpectrumDisplay& display) {
  const std::vector<float> values = LogValues(display);
  // With equal values the first index wins.
  return static_cast<int>(std::max_element(values.begin(), values.end()) - values.begin());
}

TEST(FreqAnalyser, AFullScaleSineAtAnEighthOfTheRatePeaksAtBin128AndOnTheLogAxisByTheRate) {
  // The linear peak stays in one bin because the tone moves with the rate. The log axis goes by
  // hertz, so 5512.5 Hz and 6000 Hz peak at different points.
  const struct {
    float rate;
    int log_peak;
  } cases[] = {{44100.0f, 437}, {48000.0f, 443}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    AnalyserPatch patch(c.rate);
    patch.bench.FeedSine(patch.analyser, "Signal in", c.rate / 8.0, 1.0);
    // The start of -100 dB fades by 0.75 with each analysis: 0.75^40 is about 0.00001, which
    // leaves 0.001 dB of the 103 dB distance, within the tolerance of 0.002.
    patch.RunAnalyses(40);
    const SpectrumDisplay& display = patch.panel->GetDisplay();
    EXPECT_NEAR(display.Linear(128), 3.3244f, 0.002f);
    // The Hann window puts half the peak's magnitude into each neighbouring bin, which is 3.01
    // less on this scale: 3.3244 - 3.0103 = 0.3141.
    EXPECT_NEAR(display.Linear(127), 0.3141f, 0.002f);
    EXPECT_NEAR(display.Linear(129), 0.3141f, 0.002f);
    EXPECT_EQ(LogPeak(display), c.log_peak);
  }
}

TEST(FreqAnalyser, SilenceShowsTheFloorAtOnceOnTheLogAxisAndApproachesItOnTheLinearOne) {
  AnalyserPatch patch;
  const SpectrumDisplay& display = patch.panel->GetDisplay();
  EXPECT_EQ(display.Log(0), -100.0f) << "before the first analysis";
  patch.RunAnalyses(2);
  for (int i = 0; i < SpectrumDisplay::kLogPoints; ++i) ASSERT_NEAR(display.Log(i), kSilentLog, 0.001f) << i;
  // The count is a total, so this runs 38 more. The linear values start about 31 dB above the
  // floor and need them to come within 0.01.
  patch.RunAnalyses(40);
  for (int i = 0; i < SpectrumDisplay::kLinearShown; ++i) ASSERT_NEAR(display.Linear(i), kSilentLinear, 0.01f) << i;
  EXPECT_EQ(display.Linear(SpectrumDisplay::kLinearShown), -100.0f) << "the rest of the array is not written";
}

TEST(FreqAnalyser, TheFirstBlockIsAnalysedTwiceAndTheNextWaitsUntilThePanelTookTheLast) {
  AnalyserPatch patch;
  bool loud = true;
  patch.bench.FeedSignal(patch.analyser, "Signal in", [&loud](sample_clock t) {
    return loud ? static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(t) / 8.0)) : 0.0f;
  });
  patch.bench.Run(1024 + 128);  // the second analysis falls due as the next block begins
  const SpectrumDisplay& display = patch.panel->GetDisplay();
  // Each analysis keeps three quarters of -100 dB, twice over.
  const float once = (-100.0f * 3.0f + 3.3244f) * 0.25f;
  // The first analysis gives (-300 + 3.3244) / 4 = -74.169 and the second (-222.507 + 3.3244) / 4
  // = -54.796. A single analysis, or a third one, would miss this by far more than the tolerance.
  EXPECT_NEAR(display.Linear(128), (once * 3.0f + 3.3244f) * 0.25f, 0.01f);
  const std::vector<float> shown = LogValues(display);

  // The feed holds this flag by reference, so the signal turns silent from the next sample it
  // makes.
  loud = false;
  // That is time for some 19 more blocks of 1024, so unchanged values show that the engine is
  // waiting and not merely slow.
  patch.bench.Run(20000);
  EXPECT_EQ(LogValues(display), shown) << "the panel has not taken the last result";
  patch.RunRefreshes();
  // Only now may a new block be captured, and it holds nothing but silence. The log values keep no
  // history, so one analysis brings them to the floor.
  patch.bench.Run(1024 + 128);
  EXPECT_NEAR(display.Log(300), kSilentLog, 0.001f);
}

// Samples that are not numbers count as silence; huge ones give large values but never NaN.
TEST(FreqAnalyser, HostileSamplesLeaveEveryDisplayValueANumber) {
  const float infinity = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    float a;
    float b;
    bool silent;
  } cases[] = {{"NaN", std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), true},
               {"infinities", infinity, -infinity, true},
               {"largest floats", std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), false},
               {"huge", 3e30f, 3e30f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnalyserPatch patch;
    // The two values alternate sample by sample, so the infinities and the largest floats change
    // sign each time.
    patch.bench.FeedSignal(patch.analyser, "Signal in", [&c](sample_clock t) { return t % 2 == 0 ? c.a : c.b; });
    patch.RunAnalyses(4);
    const SpectrumDisplay& display = patch.panel->GetDisplay();
    for (int i = 0; i < SpectrumDisplay::kLogPoints; ++i) {
      ASSERT_TRUE(std::isfinite(display.Log(i))) << i;
      // Large finite samples have no fixed expected level; for them only finiteness is asked.
      if (c.silent) {
        ASSERT_NEAR(display.Log(i), kSilentLog, 0.001f) << i;
      }
    }
    // The linear values are built on their predecessors, so a single NaN would stay in them
    // through all later analyses.
    for (int i = 0; i < SpectrumDisplay::kLinearShown; ++i) ASSERT_TRUE(std::isfinite(display.Linear(i))) << i;
  }
}

TEST(FreqAnalyser, ThePanelLendsItsDisplayWhileTheEngineObjectLives) {
  AnalyserPatch patch;
  patch.bench.FeedSine(patch.analyser, "Signal in", 1000.0, 0.5);
  patch.RunAnalyses(2);
  const float shown = patch.panel->GetDisplay().Log(300);
  // From here on the engine may no longer write into the panel's display. The exact comparison
  // below shows that the last spectrum stays as it was.
  patch.panel->ClearEngineObject();
  patch.RunAnalyses(6);  // into the engine's own display
  EXPECT_EQ(patch.panel->GetDisplay().Log(300), shown);
}

}  // namespace
}  // namespace analysis_test
