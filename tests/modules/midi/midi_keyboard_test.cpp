// "KeyBoard": panel keys become notes on its channel.
#include <gtest/gtest.h>

#include "modules/midi/ug_midi_keyboard.h"
#include "support/engine_bench.h"

namespace {

TEST(MidiKeyboard, KeysBecomeNoteOnAndNoteOff) {
  engine_test::EngineBench bench;
  auto& keyboard = bench.Add<ug_midi_keyboard>();
  auto& probe = bench.CaptureMidi(keyboard, "MIDI Out");
  bench.Run(128);
  keyboard.HandleUiNotify(ug_midi_keyboard::kKeyDown, 60);
  bench.Run(128);
  keyboard.HandleUiNotify(ug_midi_keyboard::kKeyUp, 60 + 128);  // masked to 7 bits
  bench.Run(128);
  // Exactly two events also shows that the run before the first key sent nothing.
  ASSERT_EQ(probe.GetEvents().size(), 2u);
  // The notice carries only the key number, so the velocities are fixed: 90 for note-on, 64 for
  // note-off.
  EXPECT_EQ(probe.GetEvents()[0].message, 0x90 | 60 << 8 | 90 << 16);
  EXPECT_EQ(probe.GetEvents()[1].message, 0x80 | 60 << 8 | 64 << 16);
}

}  // namespace
