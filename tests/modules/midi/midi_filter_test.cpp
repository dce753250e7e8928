// "MIDI Filter" ranges.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "modules/midi/ug_midi_filter.h"
#include "support/engine_bench.h"

namespace {

// Runs the messages through a new filter with the given plug settings and returns those that came
// out, in order. A new bench for each call keeps settings from carrying over.
std::vector<int> Filter(const std::vector<std::pair<const char*, const char*>>& settings,
                        const std::vector<int>& messages) {
  engine_test::EngineBench bench;
  auto& filter = bench.Add<ug_midi_filter>();
  for (const auto& [plug, value] : settings) bench.SetFixed(filter, plug, value);
  auto& feed = bench.FeedMidi(filter, "MIDI In");
  auto& probe = bench.CaptureMidi(filter, "MIDI Out");
  // Each message gets a clock of its own, from 10 up, well inside the 512 samples run below.
  for (std::size_t i = 0; i < messages.size(); ++i) feed.Send(10 + i, messages[i]);
  bench.Run(512);
  std::vector<int> passed;
  for (const midi_event& event : probe.GetEvents()) passed.push_back(event.message);
  return passed;
}

TEST(MidiFilter, OneChannelPassesWithSystemMessages) {
  // The Channel plugs count from 1, so "2" matches status nibble 1. Clock (0xF8) carries no
  // channel and passes.
  const std::vector<int> in{0x90 | 60 << 8 | 100 << 16, 0x91 | 60 << 8 | 100 << 16, 0xB2 | 7 << 8, 0xF8};
  EXPECT_EQ(Filter({{"Channel Lo", "2"}, {"Channel Hi", "2"}}, in),
            (std::vector<int>{0x91 | 60 << 8 | 100 << 16, 0xF8}));
}

// A note-on of velocity 0 ends a note, as a note-off does: only the note range judges it.
TEST(MidiFilter, VelocityRangeJudgesSoundingNoteOnsOnly) {
  // With Velocity Lo 2, velocity 1 is dropped and 2 passes, so the bound is inclusive. Note 20
  // lies under Note Lo 30 and is dropped both as note-off and as velocity-0 note-on.
  const std::vector<int> in{0x90 | 60 << 8,           0x80 | 60 << 8, 0x90 | 60 << 8 | 1 << 16,
                            0x90 | 60 << 8 | 2 << 16, 0x80 | 20 << 8, 0x90 | 20 << 8};
  EXPECT_EQ(Filter({{"Velocity Lo", "2"}, {"Note Lo", "30"}}, in),
            (std::vector<int>{0x90 | 60 << 8, 0x80 | 60 << 8, 0x90 | 60 << 8 | 2 << 16}));
}

}  // namespace
