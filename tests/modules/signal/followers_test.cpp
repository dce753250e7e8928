// "Peak Follower", "Monostable" and "Sample and Hold" on the engine test bench.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "modules/signal/ug_monostable.h"
#include "modules/signal/ug_peak_det.h"
#include "modules/signal/ug_sample_hold.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"
#include "support/signal_measure.h"

namespace {

using engine_test::AudioProbe;
using engine_test::EngineBench;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// t / 1000 up to sample 500, then falling by 1/1000 a sample.
float RiseAndFall(sample_clock t) {
  // The two halves meet at 0.5 (5 V) at sample 500. The fall passes 0 at sample 1000 and goes on
  // below it, so the input rises through a level once and cannot start a second pulse.
  return t <= 500 ? static_cast<float>(t) / 1000.0f : 0.5f - static_cast<float>(t - 500) / 1000.0f;
}

// Each sample moves the output by a fixed share of its distance to the input. The first step,
// 0.0014152 of 0.5, gives a share of 0.0028304, and after n + 1 samples the output is 0.5 * (1 -
// (1 - 0.0028304)^(n + 1)). That is 0.31616 at n = 352, about 1 - 1/e of the way, and 0.47062 at n
// = 999.
TEST(PeakFollower, RisesAndFallsAtItsRates) {
  EngineBench bench;
  auto& follower = bench.Add<ug_peak_det>();
  auto& in = bench.FeedConstant(follower, "Signal in", 0.5f);
  signal_test::FixInputs(bench, follower);
  AudioProbe& out = bench.Capture(follower, "Signal Out");
  bench.Run(20000);
  EXPECT_NEAR(out.GetSamples()[0], 0.0014152f, 1e-7);
  EXPECT_NEAR(out.GetSamples()[352], 0.31616f, 1e-5);
  EXPECT_NEAR(out.GetSamples()[999], 0.47062f, 1e-5);
  in.SetAt(20000, 0.0f);
  bench.Run(200000);
  // The output has reached 0.5 by sample 20000, so after 309 falling steps 0.18376 is about 0.5 /
  // e. The fall has its own rate, a little faster than the rise, which takes 353 steps for the
  // same share.
  EXPECT_NEAR(out.GetSamples()[20000 + 308], 0.18376f, 1e-5);
  // The guard stops the decay short of 0, above the denormal range.
  const float rest = out.GetSamples().back();
  EXPECT_GT(rest, 1e-23f);
  EXPECT_LT(rest, 2e-23f);
  EXPECT_EQ(engine_test::CountDenormals(out.GetSamples()), 0u);
  EXPECT_EQ(out.GetStates().back().state, ST_RUN);  // it never sleeps
}

TEST(PeakFollower, CoefficientsHoldTheShortestTime) {
  EXPECT_NEAR(ug_peak_det::Coefficient(0.0f, 44100.0f), 0.10356f, 1e-5);
  EXPECT_EQ(ug_peak_det::Coefficient(-1.0f, 44100.0f), ug_peak_det::Coefficient(0.0f, 44100.0f));
  // The exact comparison also shows that the result is a number, since a NaN coefficient would
  // equal nothing, not even itself.
  EXPECT_EQ(ug_peak_det::Coefficient(kNan, 44100.0f), ug_peak_det::Coefficient(0.0f, 44100.0f));
}

TEST(PeakFollower, StreamingRatesAndANonFiniteInput) {
  EngineBench bench;
  auto& follower = bench.Add<ug_peak_det>();
  bench.FeedSignal(follower, "Signal in", [](sample_clock t) { return t == 100 ? kNan : 0.5f; });
  // Streaming the attack makes the follower work out its rate while it runs. The first sample must
  // still match the one in RisesAndFallsAtItsRates, where the attack is fixed.
  bench.FeedSignal(follower, "Attack", [](sample_clock) { return 0.8f; });
  signal_test::FixInputs(bench, follower);
  AudioProbe& out = bench.Capture(follower, "Signal Out");
  bench.Run(2000);
  EXPECT_NEAR(out.GetSamples()[0], 0.0014152f, 1e-7);  // the same rate, computed per sample
  EXPECT_EQ(engine_test::CountNonFinite(out.GetSamples()), 0u);
  // By sample 99 the output has climbed to about 0.12, so an exact 0 here tells a restart from a
  // held level. The 1899 samples that follow are enough to climb past 0.4 again.
  EXPECT_EQ(out.GetSamples()[100], 0.0f);  // restarted
  EXPECT_GT(out.GetSamples()[1999], 0.4f);
}

// The constructor fixes the pulse length, in volts as text, and leaves "Signal in" to the test.
// The test must also set out from Capture before it runs the bench, because Pulses reads through
// that pointer. The bench is declared before mono, since mono is a reference to a module added to
// it.
struct MonostablePatch {
  explicit MonostablePatch(const char* length) : mono(bench.Add<ug_monostable>()) {
    signal_test::FixInputs(bench, mono, {{"Pulse Length", length}});
  }
  // Samples at 5 V as [first, last] runs.
  std::vector<std::pair<int, int>> Pulses() const {
    std::vector<std::pair<int, int>> runs;
    const std::vector<float>& s = out->GetSamples();
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
      if (s[static_cast<std::size_t>(i)] != 0.5f) continue;
      // A sample right after the last run extends it, and any gap opens a new one. Samples 5, 6
      // and 9 at 5 V give [5, 6] and [9, 9].
      if (!runs.empty() && runs.back().second == i - 1) {
        runs.back().second = i;
      } else {
        runs.emplace_back(i, i);
      }
    }
    return runs;
  }

  EngineBench bench;
  ug_monostable& mono;
  AudioProbe* out = nullptr;
};

TEST(Monostable, OnePulseAtEachRisingEdge) {
  using Runs = std::vector<std::pair<int, int>>;
  {
    MonostablePatch ramp("0.5");
    ramp.bench.FeedSignal(ramp.mono, "Signal in", RiseAndFall);
    ramp.out = &ramp.bench.Capture(ramp.mono, "Signal Out");
    ramp.bench.Run(5000);
    // The ramp is at 0.333 at sample 333 and 0.334 at 334, the first sample above a third (3.33
    // V). A length of 0.5 V is 0.05 s, or 2205 samples at 44.1 kHz, so the run ends at 2538 with
    // both ends counted.
    EXPECT_EQ(ramp.Pulses(), (Runs{{334, 334 + 2205 - 1}}));
  }
  {
    MonostablePatch step("1");
    auto& in = step.bench.FeedConstant(step.mono, "Signal in", 0.0f);
    step.out = &step.bench.Capture(step.mono, "Signal Out");
    step.bench.Start();
    in.SetAt(1000, 0.5f);
    step.bench.Run(8000);
    // A length of 1 V is 0.1 s, or 4410 samples: 1000 to 5409.
    EXPECT_EQ(step.Pulses(), (Runs{{1000, 5409}}));
    // The input stays constant after its step, so nothing keeps the module awake once the pulse is
    // over.
    EXPECT_TRUE(step.mono.IsSuspended());
    EXPECT_EQ(step.out->GetSamples().back(), 0.0f);
  }
  // A zero or negative length still gives a pulse, of the shortest length there is: one sample.
  for (const char* length : {"0", "-1"}) {
    SCOPED_TRACE(length);
    MonostablePatch shortest(length);
    shortest.bench.FeedSignal(shortest.mono, "Signal in", RiseAndFall);
    shortest.out = &shortest.bench.Capture(shortest.mono, "Signal Out");
    shortest.bench.Run(2000);
    EXPECT_EQ(shortest.Pulses(), (Runs{{334, 334}}));
  }
}

// The default 0.1 V is a hundredth of a second at every rate, although 0.01f lies below 0.01.
TEST(Monostable, TheDefaultLengthIsAHundredthOfTheRate) {
  // At 44.1 kHz the exact product with 0.01f lies just under 441, so plain truncation of it would
  // lose a sample. At 22.05 kHz a hundredth of a second is 220.5 samples, and the half is dropped.
  for (const auto& [rate, samples] : {std::pair{22050.0f, 220}, std::pair{44100.0f, 441}, std::pair{48000.0f, 480},
                                      std::pair{96000.0f, 960}, std::pair{192000.0f, 1920}}) {
    SCOPED_TRACE(rate);
    EngineBench bench({.sample_rate = rate});
    auto& mono = bench.Add<ug_monostable>();
    auto& in = bench.FeedConstant(mono, "Signal in", 0.0f);
    signal_test::FixInputs(bench, mono);
    AudioProbe& out = bench.Capture(mono, "Signal Out");
    bench.Start();
    in.SetAt(100, 0.5f);
    bench.Run(4000);
    const std::vector<float>& s = out.GetSamples();
    // The input steps up once, so the count of all samples at 5 V is the length of a single pulse.
    EXPECT_EQ(std::count(s.begin(), s.end(), 0.5f), samples);
  }
}

TEST(Monostable, ANanLengthGivesOneSampleAndANanInputKeepsTheLevel) {
  EngineBench bench;
  auto& mono = bench.Add<ug_monostable>();
  // The NaN samples end long before the ramp crosses at 334, so that edge must still be found
  // afterwards.
  bench.FeedSignal(mono, "Signal in", [](sample_clock t) { return t >= 10 && t < 20 ? kNan : RiseAndFall(t); });
  bench.FeedConstant(mono, "Pulse Length", kNan);
  AudioProbe& out = bench.Capture(mono, "Signal Out");
  bench.Run(2000);
  EXPECT_EQ(out.GetSamples()[334], 0.5f);
  EXPECT_EQ(out.GetSamples()[335], 0.0f);
}

// After a pulse the input must fall below 1.67 V before a rise counts again.
TEST(Monostable, HysteresisDecidesWhatIsANewEdge) {
  // The pulse covers samples 100 to 143 and is over before the dip at 300. A dip to 1.8 V stays
  // above the lower level, so the return to 5 V at 500 is ignored; a dip to 1.5 V goes below it,
  // and the return starts a second pulse.
  for (const auto& [dip, pulses] : {std::pair{0.18f, 1u}, std::pair{0.15f, 2u}}) {
    SCOPED_TRACE(dip);
    MonostablePatch patch("0.01");  // 44 samples
    const float low = dip;
    patch.bench.FeedSignal(patch.mono, "Signal in", [low](sample_clock t) {
      if (t < 100) return 0.0f;
      if (t < 300) return 0.5f;
      if (t < 500) return low;
      return 0.5f;
    });
    patch.out = &patch.bench.Capture(patch.mono, "Signal Out");
    patch.bench.Run(1000);
    EXPECT_EQ(patch.Pulses().size(), pulses);
  }
}

TEST(SampleAndHold, TakesTheInputAtEachRisingCrossing) {
  EngineBench bench;
  auto& hold = bench.Add<ug_sample_hold>();
  bench.FeedSignal(hold, "Audio", [](sample_clock t) { return static_cast<float>(t) / 1000.0f; });
  // The hold input goes from low to high at samples 50, 150, 250 and 350.
  bench.FeedSignal(hold, "Hold", [](sample_clock t) { return t % 100 < 50 ? -0.1f : 0.1f; });
  AudioProbe& out = bench.Capture(hold, "Output");
  bench.Run(400);
  const std::vector<float>& s = out.GetSamples();
  EXPECT_EQ(s[49], 0.0f);
  EXPECT_FLOAT_EQ(s[50], 0.05f);
  // One sample before the next crossing the output is still the value taken at 50, although the
  // input has moved on to 0.149.
  EXPECT_FLOAT_EQ(s[149], 0.05f);
  EXPECT_FLOAT_EQ(s[150], 0.15f);
  EXPECT_FLOAT_EQ(s[250], 0.25f);
}

TEST(SampleAndHold, AHoldHighFromTheStartTakesNothing) {
  EngineBench bench;
  auto& hold = bench.Add<ug_sample_hold>();
  bench.FeedConstant(hold, "Audio", 0.3f);
  bench.FeedConstant(hold, "Hold", 0.5f);
  AudioProbe& out = bench.Capture(hold, "Output");
  bench.Run(500);
  // The hold input never rises, so the output keeps its starting 0 and the 3 V input does not get
  // through.
  EXPECT_EQ(engine_test::Peak(out.GetSamples()), 0.0f);
  EXPECT_EQ(out.GetStates().back().state, ST_STATIC);
}

}  // namespace
