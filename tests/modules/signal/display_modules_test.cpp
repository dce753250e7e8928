// "LED Indicator", "Peak Meter", "Volt Meter" and "Scope" on the engine test bench at 44.1 kHz:
// what they show, when they ask for a refresh, that they sleep on constant inputs, and the
// scope's triggered captures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <string>
#include <vector>

#include "display_patch.h"
#include "fed_module.h"
#include "modules/signal/ug_led.h"
#include "modules/signal/ug_scope.h"
#include "modules/signal/ug_volt_meter.h"

namespace signal_test {
namespace {

constexpr int kMeterPeriod = 7350;  // 44100 / 6
// None of these sizes divides the 7350-sample period (7350 / 63 is about 116.7), so the first
// meter period ends inside a host block at each size.
const int kBlockSizes[] = {32, 63, 128};

TEST(LedIndicator, LightsFromTheFirstSampleAndSleepsLit) {
  for (const int block : kBlockSizes) {
    SCOPED_TRACE(block);
    DisplayPatch<ug_led> patch(block);
    patch.bench.FeedConstant(patch.module, "Signal in", 0.5f);
    FixInputs(patch.bench, patch.module);
    // A single sample has to light the LED; waiting for the end of a meter period would fail here.
    // The 5 V input is above the default threshold.
    patch.bench.Run(1);
    EXPECT_EQ(patch.module.GetDisplay(), 100.0f);
    patch.bench.Run(2 * kMeterPeriod);
    EXPECT_EQ(patch.module.GetDisplay(), 100.0f);
    EXPECT_TRUE(patch.module.IsSuspended());
  }
}

TEST(LedIndicator, GoesDarkForAPeriodWithoutACrossing) {
  DisplayPatch<ug_led> patch;
  // 4 V, then 2 V, against the default 3.333 V.
  patch.bench.FeedSignal(patch.module, "Signal in", [](sample_clock t) { return t < kMeterPeriod ? 0.4f : 0.2f; });
  FixInputs(patch.bench, patch.module);
  patch.bench.Run(kMeterPeriod / 2);
  EXPECT_EQ(patch.module.GetDisplay(), 100.0f);
  // This run ends at sample 25725, which is 18375 samples or 2.5 periods after the input dropped
  // at 7350. At least one whole period without a crossing fits in there, wherever the periods
  // begin.
  patch.bench.Run(3 * kMeterPeriod);
  EXPECT_EQ(patch.module.GetDisplay(), 0.0f);
}

struct PeakCase {
  const char* name;
  // Full scale is 1.0 for 10 V, so 0.5 is 5 V.
  float input;
  const char* response;
  // With the linear response this is 100 times the input: 1.0 shows 100.
  float shown;
};

TEST(PeakMeter, ShowsThePeakInDecibelsOrLinear) {
  const PeakCase cases[] = {
      {"5 V", 0.5f, "0", 90.0f},
      {"10 V", 1.0f, "0", 96.77f},
      {"10 V linear", 1.0f, "1", 100.0f},
  };
  for (const int block : kBlockSizes) {
    for (const PeakCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in blocks of " + std::to_string(block));
      DisplayPatch<ug_peak_meter> patch(block);
      patch.bench.FeedConstant(patch.module, "Signal in", c.input);
      FixInputs(patch.bench, patch.module, {{"Response", c.response}});
      patch.bench.Run(4 * kMeterPeriod);
      // The tolerance covers the expected 96.77, which is rounded to two decimals.
      EXPECT_NEAR(patch.module.GetDisplay(), c.shown, 0.005f);
      EXPECT_TRUE(patch.module.IsSuspended());
    }
  }
}

TEST(PeakMeter, FallsTwentyAPeriodInSilence) {
  for (const int block : kBlockSizes) {
    SCOPED_TRACE(block);
    DisplayPatch<ug_peak_meter> patch(block);
    auto& feed = patch.bench.FeedConstant(patch.module, "Signal in", 0.5f);
    FixInputs(patch.bench, patch.module);
    patch.bench.Run(4 * kMeterPeriod);
    // The exact list of falling values below starts from this 90, so the test stops here if the
    // meter has not settled on it.
    ASSERT_EQ(patch.module.GetDisplay(), 90.0f);
    const sample_clock silence = patch.bench.Now();
    feed.SetAt(silence, 0.0f);
    std::vector<float> shown;
    for (int k = 1; k <= 11; ++k) {
      // The target is one sample past the k-th period after the silence began, measured from
      // Now(), so the step lengths cannot drift over the eleven readings.
      patch.bench.Run(static_cast<std::int64_t>(silence + k * kMeterPeriod + 1 - patch.bench.Now()));
      shown.push_back(patch.module.GetDisplay());
    }
    // Each reading is 20 below the last, from 90 - 20 = 70 down to -90. The tenth would be -110
    // but is held at -100, and the eleventh shows that it stays there.
    EXPECT_EQ(shown, (std::vector<float>{70, 50, 30, 10, -10, -30, -50, -70, -90, -100, -100}));
    EXPECT_TRUE(patch.module.IsSuspended());
  }
}

TEST(PeakMeter, ANonFinitePeakRestartsFromZero) {
  DisplayPatch<ug_peak_meter> patch;
  // One infinite sample at t = 10 in a 0.5 V signal. If the peak kept the infinity, the later 0.05
  // samples could never replace it; the linear reading must come back to 100 * 0.05 = 5.
  patch.bench.FeedSignal(patch.module, "Signal in", [](sample_clock t) {
    return t == 10 ? std::numeric_limits<float>::infinity() : 0.05f;
  });
  FixInputs(patch.bench, patch.module, {{"Response", "1"}});
  patch.bench.Run(3 * kMeterPeriod);
  EXPECT_NEAR(patch.module.GetDisplay(), 5.0f, 1e-4f);
}

// A constant input, asleep: a change of the plug that decides what it shows is shown.
template <class Module, class Feed, class Value>
std::pair<float, float> ShownBeforeAndAfter(const char* plug, float input, Value before, Value after) {
  DisplayPatch<Module> patch;
  patch.bench.FeedConstant(patch.module, "Signal in", input);
  // The template keyword is required because the type of patch depends on Module; without it the <
  // would be parsed as a comparison.
  auto& feed = patch.bench.template Add<Feed>(before);
  patch.bench.Connect(feed, 0, patch.module, plug);
  FixInputs(patch.bench, patch.module);
  patch.bench.Run(4 * kMeterPeriod);
  EXPECT_TRUE(patch.module.IsSuspended());
  const float shown = patch.module.GetDisplay();
  // The change is set at the present time, while the module is suspended and its signal input
  // stays constant, so only this plug can bring about a new display.
  feed.SetAt(patch.bench.Now(), after);
  patch.bench.Run(4 * kMeterPeriod);
  EXPECT_TRUE(patch.module.IsSuspended()) << "asleep again";
  return {shown, patch.module.GetDisplay()};
}

TEST(LedAndPeakMeter, ShowAChangeOfThresholdOrResponseOnAConstantInput) {
  // 2 V is below the 3.333 V threshold and leaves the LED dark; lowering the threshold to 1 V
  // lights it.
  const auto led = ShownBeforeAndAfter<ug_led, engine_test::ConstantFeed>("Threshold", 0.2f, 0.3333f, 0.1f);
  EXPECT_EQ(led, std::make_pair(0.0f, 100.0f));
  const auto [decibel, linear] =
      ShownBeforeAndAfter<ug_peak_meter, engine_test::ListFeed>("Response", 1.0f, ug_led::kDecibel, ug_led::kLinear);
  EXPECT_NEAR(decibel, 96.77f, 0.005f);
  EXPECT_NEAR(linear, 100.0f, 0.005f);
}

struct VoltCase {
  const char* name;
  int host_block;
  const char* mode;
  float volts;  // what the panel shows: the reading, its root in "AC RMS", in volts
  float tolerance;
};

TEST(VoltMeter, ReadsTheMeanOrTheMeanSquare) {
  const VoltCase cases[] = {
      {"3 V DC", 32, "0", 3.0f, 1e-5f},
      {"3 V DC", 63, "0", 3.0f, 1e-5f},
      {"3 V DC", 128, "0", 3.0f, 1e-5f},
      {"3 V DC in a prime host block", 2003, "0", 3.0f, 1e-5f},
      {"5 V sine, AC RMS", 128, "1", 3.536f, 0.02f},
      {"5 V sine, AC RMS, prime host block", 2003, "1", 3.536f, 0.02f},
  };
  for (const VoltCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in blocks of " + std::to_string(c.host_block));
    DisplayPatch<ug_volt_meter> patch(c.host_block);
    if (std::string(c.mode) == "1") {
      patch.bench.FeedSine(patch.module, "Signal in", 440.0, 0.5);
    } else {
      patch.bench.FeedConstant(patch.module, "Signal in", 0.3f);
    }
    FixInputs(patch.bench, patch.module, {{"Mode", c.mode}});
    // The ten extra samples take the run past the refresh due at sample 44100, so the display read
    // below includes it.
    patch.bench.Run(44100 + 10);
    const float reading = patch.module.GetDisplay();
    // In "AC RMS" the display holds the mean square: a sine of amplitude 0.5 gives 0.125, whose
    // root 0.3536 times 10 is 3.536 V. The DC mean is only scaled by 10.
    EXPECT_NEAR(10.0f * (c.mode[0] == '1' ? std::sqrt(reading) : reading), c.volts, c.tolerance);
  }
}

TEST(VoltMeter, SettlesAndSleepsOnADcInput) {
  DisplayPatch<ug_volt_meter> patch(63);
  patch.bench.FeedConstant(patch.module, "Signal in", 0.3f);
  FixInputs(patch.bench, patch.module);
  patch.bench.Run(5 * 44100);
  EXPECT_NEAR(patch.module.GetDisplay(), 0.3f, 1e-6f);
  EXPECT_TRUE(patch.module.IsSuspended());
}

TEST(VoltMeter, RefreshesTwiceOrFiveTimesASecond) {
  for (const auto& [rate, period] : {std::pair{"0", 22050}, std::pair{"2", 22050}, std::pair{"5", 8820}}) {
    SCOPED_TRACE(rate);
    DisplayPatch<ug_volt_meter> patch;
    // A slow ramp makes the mean differ from one period to the next, so a steady reading cannot
    // hold back a refresh.
    patch.bench.FeedSignal(patch.module, "Signal in", [](sample_clock t) { return 1e-6f * static_cast<float>(t); });
    FixInputs(patch.bench, patch.module, {{"Update Rate", rate}});
    // The extra sample includes t = 4 * period itself, where the fifth request falls; the first
    // comes at time 0.
    patch.bench.Run(4 * period + 1);
    const std::vector<sample_clock> expected = {0, sample_clock(period), sample_clock(2 * period),
                                                sample_clock(3 * period), sample_clock(4 * period)};
    EXPECT_EQ(patch.log->times, expected);
  }
}

TEST(VoltMeter, ANonFiniteInputRestartsTheMeanFromZero) {
  DisplayPatch<ug_volt_meter> patch;
  // A NaN added to a running sum stays in it, so unless the meter restarts its mean, these first
  // 100 samples would spoil each later reading.
  patch.bench.FeedSignal(patch.module, "Signal in", [](sample_clock t) {
    return t < 100 ? std::numeric_limits<float>::quiet_NaN() : 0.1f;
  });
  FixInputs(patch.bench, patch.module);
  patch.bench.Run(44100);
  EXPECT_NEAR(patch.module.GetDisplay(), 0.1f, 1e-6f);
}

// 0.5 sin(2 pi 300 (t + 0.5) / 44100): a period of 147 samples, rising through 0 between t = -1
// and t = 0 of each period.
struct ScopePatch : DisplayPatch<ug_scope> {
  // The half-sample offset puts the rising crossing between two samples: A(-1) is about -0.0107
  // and A(0) about +0.0107, so the trigger sample is unambiguous.
  static float A(sample_clock t) {
    return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 300.0 * (static_cast<double>(t) + 0.5) / 44100.0));
  }
  // A repeats every 147 samples and cannot tell one capture from the next. This ramp repeats every
  // 1000, so samples 147 apart differ and reveal which period a capture came from.
  static float B(sample_clock t) { return static_cast<float>(t % 1000) * 1e-4f; }

  // With drain false the first refresh request stays queued for the whole test, as if the panel
  // had never drawn.
  explicit ScopePatch(bool drain) : DisplayPatch<ug_scope>(32, drain) {
    module.SetCapture(&capture);
    bench.FeedSignal(module, "Signal A", A);
    bench.FeedSignal(module, "Signal B", B);
  }
  // The capture holds the 102 samples of both inputs from start.
  void ExpectCaptureFrom(sample_clock start) const {
    for (int k = 0; k < ScopeCapture::kCaptureLength; ++k) ExpectSample(k, start + static_cast<sample_clock>(k));
  }
  // At time end, with a capture from each crossing: the capture from the last crossing as far as
  // it got, the one before it after that.
  void ExpectCapturesUntil(sample_clock end) const {
    // Rounds the last sample run, end - 1, down to its crossing. For end = 160 that is 147:
    // entries 0 to 12 hold samples 147 to 159, and entries 13 to 101 still hold samples 13 to 101.
    // While last is 0 there is no earlier capture, so entries not yet reached go unchecked.
    const sample_clock last = (end - 1) / 147 * 147;
    for (int k = 0; k < ScopeCapture::kCaptureLength; ++k) {
      const auto t = last + static_cast<sample_clock>(k);
      if (t < end) {
        ExpectSample(k, t);
      } else if (last >= 147) {
        ExpectSample(k, t - 147);
      }
    }
  }
  // A failed ASSERT leaves only this helper, so the callers' loops go on to the next k. The
  // comparison is exact because the same functions feed the inputs.
  void ExpectSample(int k, sample_clock t) const {
    ASSERT_EQ(capture.A(k), A(t)) << k;
    ASSERT_EQ(capture.B(k), B(t)) << k;
  }

  ScopeCapture capture;
};

TEST(Scope, CapturesFromEachRisingZeroCrossing) {
  ScopePatch patch(true);
  // The last block ends at 1440, as 1472 would exceed 1470. Crossings at 0, 147, ... 1323 make ten
  // captures, the last with 117 samples to fill its 102 entries, hence ten refresh requests below.
  for (sample_clock end = 32; end <= 10 * 147; end += 32) {
    patch.bench.Run(32);
    SCOPED_TRACE(end);
    patch.ExpectCapturesUntil(end);
  }
  EXPECT_EQ(patch.log->times.size(), 10u);
  EXPECT_NEAR(patch.capture.A(0), 0.010685f, 1e-6f);
  EXPECT_FALSE(patch.capture.input_state_error.load());
}

TEST(Scope, KeepsACaptureThatThePanelHasNotShown) {
  ScopePatch patch(false);
  patch.bench.Run(10 * 147);
  EXPECT_EQ(patch.log->times.size(), 1u);
  // Nine more crossings passed during the run, yet the capture still begins at sample 0, because
  // its refresh request was never cleared.
  patch.ExpectCaptureFrom(0);
}

TEST(Scope, RunsFreeAboutThreeTimesASecondWithoutATrigger) {
  DisplayPatch<ug_scope> patch(128);
  // A constant negative input never rises through zero, so the requests counted here cannot come
  // from a trigger.
  patch.bench.FeedConstant(patch.module, "Signal A", -0.1f);
  FixInputs(patch.bench, patch.module);
  patch.bench.Run(44100);
  EXPECT_GE(patch.log->times.size(), 3u);
  EXPECT_LE(patch.log->times.size(), 4u);
}

}  // namespace
}  // namespace signal_test
