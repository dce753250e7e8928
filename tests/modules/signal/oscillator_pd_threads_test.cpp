// "Phase Dist Osc" in engines at 44.1 and 48 kHz at once: each tracks DC at 7 pi / fs of its own
// engine while the other opens and plays.
#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <utility>
#include <vector>

#include "modules/signal/ug_oscillator_pd.h"
#include "oscillator_patch.h"
#include "support/signal_measure.h"

namespace {

struct PulseResult {
  float coefficient = 0.0f;
  double mean = 0.0;
};

PulseResult PlayPulse(float rate, std::latch& start) {
  engine_test::EngineBench bench({.sample_rate = rate});
  auto& osc = bench.Add<ug_oscillator_pd>();
  signal_test::FixInputs(bench, osc, {{"Wave1", "2"}, {"Wave2", "-1"}, {"Modulation Depth", "9.7"}});
  engine_test::AudioProbe& out = bench.Capture(osc, "Audio Out");
  start.arrive_and_wait();
  bench.Run(4800);
  return {osc.GetDcCoefficient(), engine_test::Mean(out.GetSamples())};
}

TEST(PhaseDistortionOscillatorThreads, EachEngineTracksDcAtItsOwnRate) {
  std::latch start(2);
  PulseResult at_48k;
  std::thread other([&] { at_48k = PlayPulse(48000.0f, start); });
  const PulseResult at_44k = PlayPulse(44100.0f, start);
  other.join();
  EXPECT_NEAR(at_44k.coefficient, 0.00099733f, 1e-8);
  EXPECT_NEAR(at_48k.coefficient, 0.00091630f, 1e-8);
  EXPECT_NEAR(at_44k.mean, 0.10044, 0.0002);
}

}  // namespace
