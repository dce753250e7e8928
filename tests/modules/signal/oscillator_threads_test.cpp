// Two plug-in instances in one process, at 44.1 and 48 kHz, each building, opening, playing and
// closing engines in turns on its own thread while the other plays. The wavetables they share
// are built by whichever opens first and never change or go away under a playing engine.
#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "oscillator_patch.h"
#include "support/signal_measure.h"

namespace {

using signal_test::FixInputs;
using signal_test::OscillatorPatch;

struct InstanceResult {
  std::vector<double> frequencies;
  std::size_t non_finite = 0;
};

void PlayInTurns(float rate, int rounds, std::latch& start, InstanceResult& result) {
  start.arrive_and_wait();  // both instances open their first engine at once
  for (int round = 0; round < rounds; ++round) {
    OscillatorPatch patch({.sample_rate = rate, .host_block_size = 256});
    // A sine to measure, a saw with streaming pitch that changes tables, and pink noise.
    ug_oscillator2& saw = patch.bench.Add<ug_oscillator2>();
    patch.bench.FeedSine(saw, "Pitch", 2.0, 0.2);
    FixInputs(patch.bench, saw);
    ug_oscillator2& noise = patch.bench.Add<ug_oscillator2>();
    FixInputs(patch.bench, noise, {{"Waveform", "6"}});
    engine_test::AudioProbe& saw_out = patch.bench.Capture(saw, "Audio Out");
    patch.Fix({{"Waveform", "0"}, {"Pitch", "5"}});
    const std::vector<float> sine = patch.Render(static_cast<std::int64_t>(rate / 4), 1000);
    result.frequencies.push_back(engine_test::MeasureFrequency(sine, rate));
    result.non_finite += engine_test::CountNonFinite(saw_out.GetSamples());
  }
}

TEST(OscillatorInstances, TwoRatesOpenAndCloseInTurnsWhileBothPlay) {
  constexpr int kRounds = 12;
  std::latch start(2);
  InstanceResult at_44k;
  InstanceResult at_48k;
  std::thread first(PlayInTurns, 44100.0f, kRounds, std::ref(start), std::ref(at_44k));
  std::thread second(PlayInTurns, 48000.0f, kRounds, std::ref(start), std::ref(at_48k));
  first.join();
  second.join();
  for (const InstanceResult* result : {&at_44k, &at_48k}) {
    ASSERT_EQ(result->frequencies.size(), static_cast<std::size_t>(kRounds));
    for (const double frequency : result->frequencies) EXPECT_NEAR(frequency, 440.0, 0.05);
    EXPECT_EQ(result->non_finite, 0u);
  }
}

}  // namespace
