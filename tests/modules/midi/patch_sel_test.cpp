// "Patch Select": which program changes switch the container, and the echo on "MIDI Out".
#include <gtest/gtest.h>

#include <vector>

#include "modules/midi/ug_patch_sel.h"
#include "support/engine_bench.h"

namespace {

using engine_test::TestContainer;

class PatchSelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bench.SetFixed(patch, "Channel", "1");  // channel 2
    // Program changes go to the root container, which records them for the tests.
    patch.SetProgramChangeTarget(&bench.GetRoot());
  }

  std::vector<int> Echoed() const {
    std::vector<int> messages;
    for (const midi_event& event : out.GetEvents()) messages.push_back(event.message);
    return messages;
  }

  engine_test::EngineBench bench;
  // The bench is declared first because the members after it are references into it.
  ug_patch_sel& patch = bench.Add<ug_patch_sel>();
  engine_test::MidiFeed& in = bench.FeedMidi(patch, "MIDI In");
  engine_test::MidiProbe& out = bench.CaptureMidi(patch, "MIDI Out");
};

TEST_F(PatchSelTest, AProgramChangeOfItsChannelSwitchesOnceAndIsEchoed) {
  in.Send(10, 0xC0 | 3 << 8);  // another channel
  in.Send(20, 0xC1 | 3 << 8);
  in.Send(30, 0xC1 | 3 << 8);  // the program it has
  in.Send(40, 0x91 | 60 << 8 | 100 << 16);
  bench.Run(256);
  // Of the four messages only the one at 20 passes: 10 is on another channel, 30 repeats the
  // current program, and 40 is a note.
  EXPECT_EQ(Echoed(), std::vector<int>{0xC1 | 3 << 8});
  ASSERT_EQ(out.GetEvents().size(), 1u);
  // The echo keeps the time of the message that caused it.
  EXPECT_EQ(out.GetEvents()[0].time, 20);
  EXPECT_EQ(bench.GetRoot().GetProgramChanges(),
            (std::vector<TestContainer::ProgramChange>{{&bench.GetRoot(), 3}}));
  EXPECT_EQ(patch.GetProgram(), 3);
}

TEST_F(PatchSelTest, ThePanelsNoticeSendsTheProgramItCarries) {
  bench.Run(64);
  // The notice carries only a program number.
  patch.PostUiNotify(ug_patch_sel::kSendProgram, 7);
  // The posted notice is acted on while the engine runs.
  bench.Run(128);
  // The channel comes from the plug: "1" makes the status 0xC1.
  EXPECT_EQ(Echoed(), std::vector<int>{0xC1 | 7 << 8});
  EXPECT_EQ(bench.GetRoot().GetProgramChanges(),
            (std::vector<TestContainer::ProgramChange>{{&bench.GetRoot(), 7}}));
}

}  // namespace
