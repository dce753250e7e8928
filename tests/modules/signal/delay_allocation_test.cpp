// Delay lines allocate when they open, and afterwards only for a longer line: a 20 s "Delay2" in
// sixteen voices plays without allocating, a shorter delay time reuses the line, and a longer
// one that cannot be had keeps the old line and tells the user. This program counts allocations
// (support/allocation_counter.cpp replaces the global allocation functions).
#include <gtest/gtest.h>

#include <string>

#include "engine/container_fixture.h"
#include "engine/voice_test_modules.h"
#include "modules/signal/ug_delay2.h"
#include "support/allocation_counter.h"
#include "support/engine_bench.h"

namespace {

using engine_test::CountAllocations;

class DelayVoiceAllocation : public engine_test::ContainerFixture {};

// The note's gate modulates each voice's delay, so that the delays run per voice.
TEST_F(DelayVoiceAllocation, TwentySecondsInSixteenVoicesAllocateNothingOnceRunning) {
  app.sample_rate = 44100.0f;
  SetPolyphony(*root, 16);
  auto& source = Add<engine_test::TestNoteSource>();
  auto& delay = Add<ug_delay2>();
  auto& input = Add<engine_test::StreamFeed>([](sample_clock t) { return static_cast<float>(t % 100) * 0.001f; });
  auto& out = Add<engine_test::SoundOut>();
  out.recording = false;
  Connect(source, 0, delay, ug_delay::kModulation);
  Connect(input, 0, delay, ug_delay::kSignalIn);
  Connect(delay, ug_delay::kSignalOut, out, 0);
  delay.GetPlug(ug_delay::kDelayTime)->SetValueFromText("20");
  FinishBuild();
  Start();
  ASSERT_EQ(root->GetVoiceCount(), 16);
  source.record->notes.reserve(1 << 12);
  const auto play = [&](int blocks) {
    for (int block = 0; block < blocks; ++block) {
      const sample_clock now = master.GetEngineClock();
      root->NoteOn(now + 5, 0, 40 + block % 30, 100, -1);
      if (block % 4 == 3) root->NoteOff(now + 30, 0, 40 + (block + 20) % 30, 0);
      master.ProcessBlock(kHostBlock);
    }
  };
  EXPECT_EQ(CountAllocations([&] { play(1); }), 0) << "the first change of the delay time reuses the line";
  EXPECT_EQ(CountAllocations([&] { play(400); }), 0);
  int lines = 0;
  for (int v = 0; v < root->GetVoiceCount(); ++v) {
    const Voice& voice = root->GetVoiceAt(v);
    for (int m = 0; m < voice.GetModuleCount(); ++m) {
      if (auto* line = dynamic_cast<ug_delay2*>(&voice.GetModule(m))) {
        EXPECT_EQ(line->GetLineLength(), 441000) << v;
        ++lines;
      }
    }
  }
  EXPECT_EQ(lines, 16) << "one per voice";
}

TEST(DelayLineAllocation, OnlyALongerLineAllocatesAndAFailedOneKeepsTheOld) {
  engine_test::EngineBench bench({44100.0f, 128});
  auto& delay = bench.Add<ug_delay>();
  bench.FeedSine(delay, "Signal In", 440.0, 0.5);
  for (int plug : {ug_delay::kModulation, ug_delay::kDelayTime, ug_delay::kInterpolate, ug_delay::kFeedback}) {
    bench.SetFixed(delay, plug, plug == ug_delay::kDelayTime ? "1" : "0");
  }
  bench.Run(1024);
  ASSERT_EQ(delay.GetLineLength(), 44100);
  const auto change = [&](const char* seconds) {
    delay.GetPlug(ug_delay::kDelayTime)->SetValueFromText(seconds);
    return CountAllocations([&] { bench.Run(1024); });
  };
  EXPECT_EQ(change("0.5"), 0);
  EXPECT_EQ(delay.GetLineLength(), 22050);
  EXPECT_EQ(change("1"), 0) << "fits the line held";
  EXPECT_EQ(change("2"), 1);
  EXPECT_EQ(delay.GetLineLength(), 88200);

  engine_test::FailAllocationsAbove(1 << 20);
  change("10");
  engine_test::FailAllocationsAbove(0);
  EXPECT_EQ(delay.GetLineLength(), 88200);
  const std::vector<std::string>& messages = bench.GetApplication().messages;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages.front().find(" : not enough memory for the delay line"), std::string::npos) << messages.front();
}

}  // namespace
