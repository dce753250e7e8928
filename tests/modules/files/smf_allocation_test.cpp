// Playing a looping song into a recorder allocates nothing once the engine runs: the player's
// timed calls and the recorder's writes. This program counts allocations
// (support/allocation_counter.cpp replaces the global allocation functions).
#include <gtest/gtest.h>

#include "modules/files/ug_midi_recorder.h"
#include "smf_patch.h"
#include "support/allocation_counter.h"

namespace files_test {
namespace {

class SmfAllocationTest : public ::testing::Test, public SmfPatch {};

TEST_F(SmfAllocationTest, ALoopingSongIntoARecorderAllocatesNothing) {
  std::vector<std::string> notes{"0, Tempo, 250000"};
  for (int tick = 0; tick < 384; tick += 6) {
    notes.push_back(std::to_string(tick) + ", Note_on_c, 0, " + std::to_string(40 + tick % 40) + ", 100");
    notes.push_back(std::to_string(tick + 3) + ", Note_off_c, 0, " + std::to_string(40 + tick % 40) + ", 0");
  }
  ASSERT_TRUE(CsvMidi("loop", CsvFile(0, 96, {CsvTrack(1, notes, 384)})));
  ug_midi_player& player = Build(48000.0f, "loop", {{"Loop Mode", "1"}});
  auto& recorder = bench->AddWithDocument<ug_midi_recorder>("Recorder");
  bench->Connect(player, ug_midi_player::kMidiOut, recorder, ug_midi_recorder::kMidiIn);
  engine_test::FixValues(recorder, {{"File Name", "take"}});
  out->Reserve(1 << 20);
  bench->Run(1024);

  const long allocations = engine_test::CountAllocations([&] {
    for (int block = 0; block < 3000; ++block) bench->ProcessHostBlock(128);
  });
  EXPECT_EQ(allocations, 0) << "eight seconds: eight passes of the song";
  EXPECT_GT(recorder.GetTrackBytes(), 4u * 128u * 3u);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace files_test
