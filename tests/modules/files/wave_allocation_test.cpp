// Playing and recording WAV files allocate nothing once the engine runs: refills, loops,
// retriggers, streaming pitch and flushes to disk. This program counts allocations
// (support/allocation_counter.cpp replaces the global allocation functions).
#include <gtest/gtest.h>

#include <cmath>

#include "modules/files/ug_wave_recorder.h"
#include "support/allocation_counter.h"
#include "wave_patch.h"

namespace files_test {
namespace {

constexpr int kHostBlock = 128;

class WaveAllocationTest : public ::testing::Test, public WavePatch {
 protected:
  long CountWhileRunning(int blocks) {
    return engine_test::CountAllocations([&] {
      for (int block = 0; block < blocks; ++block) bench->ProcessHostBlock(kHostBlock);
    });
  }
};

TEST_F(WaveAllocationTest, PlayingAndRecordingAllocateNothing) {
  std::vector<int> samples(2 * 30000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int>(i % 2000) * 10;
  Write("loop.wav", WavFile({.channels = 2, .rate = 44100}, Pcm16(samples), {LoopChunk(5000, 25000)}));

  engine_test::BenchConfig config{48000.0f, kHostBlock};
  auto application = std::make_unique<engine_test::FileApplication>();
  application->folder = folder.Path();
  app = application.get();
  bench = std::make_unique<engine_test::EngineBench>(config, std::move(application));
  auto& player = bench->AddWithDocument<ug_wave_player>("Player");
  // The gate falls and rises every second; the pitch sweeps between 4 and 6 V.
  bench->FeedSignal(player, ug_wave_in::kGate, [](sample_clock t) { return t % 48000 < 47000 ? 1.0f : 0.0f; });
  bench->FeedSignal(player, ug_wave_in::kPitchShift,
                    [](sample_clock t) { return 0.5f + 0.1f * std::sin(static_cast<float>(t) * 1e-4f); });
  auto& recorder = bench->AddWithDocument<ug_wave_recorder>("Recorder");
  bench->Connect(player, ug_wave_in::kLeftOut, recorder, ug_wave_out::kLeft);
  bench->Connect(player, ug_wave_in::kRightOut, recorder, ug_wave_out::kRight);
  engine_test::FixValues(player, {{"File Name", "loop"}});
  engine_test::FixValues(recorder, {{"File Name", "out"}, {"Time Limit", "100"}});
  bench->Run(kHostBlock * 4);
  ASSERT_TRUE(player.IsPlaying());

  EXPECT_EQ(CountWhileRunning(2000), 0) << "over five seconds: refills, loops, retriggers and flushes";
  EXPECT_GT(recorder.GetFramesWritten(), 200000u);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace files_test
