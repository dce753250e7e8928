// "Freq Response Test" and "Thrasher": they load and connect, stay silent, and what their opens
// do: the first joins nothing and takes no events, the second seeds the generator from the time.
#include <gtest/gtest.h>

#include <vector>

#include "modules/analysis/ctl_freq_resp.h"
#include "modules/analysis/uthrasher.h"
#include "modules/signal/ug_vca.h"
#include "modules/ui/panel_patch.h"
#include "platform/os/clock.h"
#include "platform/os/random.h"

namespace analysis_test {
namespace {

struct FreqRespPatch : panel_test::PanelPatch<Ctl_FreqResp> {
  FreqRespPatch() : PanelPatch("Freq Response Test"), test(BuildEngine<UFreqResp>()) {}
  UFreqResp& test;
};

// An empty capture counts as a failure, so a probe that recorded nothing can't pass for silence. A
// NaN fails too, as it is unequal to 0.
bool AllZero(const std::vector<float>& samples) {
  for (float s : samples) {
    if (s != 0.0f) return false;
  }
  return !samples.empty();
}

// Both outputs feed a VCA, so the test also covers what a module downstream receives: silent
// samples and no change of state.
TEST(FreqResponseTest, WithEveryPlugConnectedItsOutputsAndWhatTheyFeedStaySilent) {
  FreqRespPatch patch;
  engine_test::EngineBench& bench = patch.bench;
  bench.FeedSine(patch.test, "Signal in", 440.0, 0.8);
  bench.SetFixed(patch.test, "Number of test points", "40");
  auto& vca = bench.Add<ug_vca>();
  bench.Connect(patch.test, "Osc Freq", vca, "Signal");
  bench.Connect(patch.test, "Flt Freq", vca, "Volume");
  engine_test::AudioProbe& amplified = bench.Capture(vca, "Output");
  engine_test::AudioProbe& osc = bench.Capture(patch.test, "Osc Freq");
  engine_test::AudioProbe& flt = bench.Capture(patch.test, "Flt Freq");
  bench.Run(4096);
  EXPECT_TRUE(AllZero(amplified.GetSamples()));
  for (const engine_test::AudioProbe* output : {&osc, &flt}) {
    EXPECT_TRUE(AllZero(output->GetSamples()));
    EXPECT_TRUE(output->GetStates().empty()) << "an output that never announces a change holds";
  }
  // Both VCA inputs still read as stopped, since no change was ever announced to them.
  EXPECT_EQ(vca.GetPlugState(ug_vca::kSignal), ST_STOP);
  EXPECT_EQ(vca.GetPlugState(ug_vca::kVolume), ST_STOP);
  EXPECT_EQ(patch.test.GetResults(), &patch.panel->GetResults());
  // The engine half points at results the panel owns, so the panel's clearing must leave that
  // pointer null.
  patch.panel->ClearEngineObject();
  EXPECT_EQ(patch.test.GetResults(), nullptr);
}

TEST(FreqResponseTest, AnInputThatChangesTenThousandTimesLeavesTheEventPoolAsItWas) {
  FreqRespPatch patch;
  engine_test::EngineBench& bench = patch.bench;
  engine_test::ConstantFeed& toggled = bench.FeedConstant(patch.test, "Signal in", 0.0f);
  // Lets the start-up events pass before the pool is measured, so the baseline holds only what
  // stays in use.
  bench.Run(1024);
  const EventPool& pool = bench.GetMaster().GetEventPool();
  const std::size_t capacity = pool.GetCapacity();
  const std::size_t in_use = pool.GetInUse();
  constexpr int kPerBlock = 8;
  for (int change = 0; change < 10000; change += kPerBlock) {
    // Each value differs from the one before: change is a multiple of 8, so even k gives 0.5 and
    // odd k gives 0. The eight changes fall 16 samples apart, the last at 112.
    for (int k = 0; k < kPerBlock; ++k) toggled.SetAt(bench.Now() + 16 * k, (change + k) % 2 == 0 ? 0.5f : 0.0f);
    bench.Run(bench.GetHostBlockSize());
  }
  EXPECT_EQ(pool.GetCapacity(), capacity);
  EXPECT_EQ(pool.GetInUse(), in_use);
}

TEST(Thrasher, TwoOpenedAtTheSameSecondSeedTheGeneratorAlike) {
  constexpr std::int64_t kSecond = 1700000000;
  // Works out the expected draws first, because each open seeds this same shared generator again.
  platform::os::Srand(static_cast<unsigned>(kSecond));
  const sample_clock first_draw = static_cast<sample_clock>(platform::os::Rand() & 15);
  const int second_draw = platform::os::Rand();

  // The clock is held before the modules are added, so that both opens read the same second.
  platform::os::SetSecondsClock(kSecond);
  engine_test::EngineBench bench;
  auto& a = bench.Add<UThrasher>();
  auto& b = bench.Add<UThrasher>();
  engine_test::AudioProbe& freq = bench.Capture(a, "Freq");
  bench.FeedSine(a, "Signal in", 300.0, 0.5);
  bench.Run(256);
  // Lets go of the fixed second before the checks, so that a failing one can't leave it set for
  // other tests.
  platform::os::SetSecondsClock(std::nullopt);
  EXPECT_EQ(a.GetNextEventTime(), first_draw);
  EXPECT_EQ(b.GetNextEventTime(), first_draw);
  // Seeding and one draw per open leave the generator at its second draw. Had the second open not
  // seeded again, this would be the third.
  EXPECT_EQ(platform::os::Rand(), second_draw) << "each open seeded from the same second";
  EXPECT_TRUE(AllZero(freq.GetSamples()));
  EXPECT_TRUE(freq.GetStates().empty());
}

}  // namespace
}  // namespace analysis_test
