// "MIDI Monitor" lines, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/midi/midi_shared.h"
#include "modules/midi/ug_midi_monitor.h"
#include "support/engine_bench.h"

namespace {

// Formats one packed message. Channel -1 accepts messages of every channel. The text is copied
// into a string, as the local buffer ends with the call.
std::string Line(int status, int d1, int d2, int channel = -1) {
  // The controller lines take their names from this table, so it must be built first; building it
  // again does no harm.
  BuildControllerNames();
  char out[96];
  return std::string(FormatMidiMonitorLine(status | d1 << 8 | d2 << 16, channel, out, sizeof out));
}

TEST(MidiMonitor, FormatsEachKindOfMessage) {
  struct Case {
    int status, d1, d2;
    const char* line;
  };
  // Channels and programs are shown counting from 1, so 0x99 is C10 and program 0 is 1. A note-on
  // shows as Note Off only at velocity 0; 0x80 is 128 and stays Note On. Controller 0x80 | 7 is
  // 135, past the 128 names. SYSTEM prints the whole packed value in hex: 0xF2, 1, 2 is 0x0201F2.
  // A status under 0x80 is no message, and 0x35 shows only its high half, 30.
  const Case cases[] = {
      {0x99, 36, 100, "C10 Note On  ( 36,100)\n"},
      {0x99, 36, 0, "C10 Note Off ( 36,  0)\n"},
      {0x80, 60, 64, "C 1 Note Off ( 60, 64)\n"},
      {0xE0, 0, 64, "C 1 Bender (  0)\n"},
      {0xC0, 0, 0, "C 1 Prg change (  1)\n"},
      {0xB0, 7, 100, "C 1 Cntlr: 7 - Volume (100)\n"},
      {0xB0, 16, 1, "C 1 Cntlr: 16 - General Purpose (1)\n"},  // names cut at 20 characters
      // The monitor shows the bytes as they came.
      {0xB0, 0x80 | 7, 100, "C 1 Cntlr: ILEGAL CNTRLR\n"},
      {0xB0, 0xFF, 0, "C 1 Cntlr: ILEGAL CNTRLR\n"},
      {0xB0, 7, 0x80 | 100, "C 1 Cntlr: 7 - Volume (228)\n"},
      {0x90, 60, 0x80, "C 1 Note On  ( 60,128)\n"},
      {0xD3, 5, 0, "C 4 Channel Pressure (  5)\n"},
      {0xA0, 5, 0, "C 1 Pattern (5)\n"},
      {0xF8, 0, 0, "CLOCK\n"},
      {0xFA, 0, 0, "CLOCK - Start\n"},
      {0xFB, 0, 0, "CLOCK - Continue\n"},
      {0xFC, 0, 0, "CLOCK - Stop\n"},
      {0xF2, 1, 2, "SYSTEM (201f2)\n"},
      {0x05, 0, 0, "Zeros bytes!\n"},
      {0x35, 1, 2, "Byte = 30 01 02\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Line(c.status, c.d1, c.d2), c.line);
}

TEST(MidiMonitor, OtherChannelsGiveNoLineButSystemMessagesDo) {
  // The channel argument counts from 0: status 0x91 has channel 1, so 0 rejects it and 1 accepts
  // it.
  EXPECT_EQ(Line(0x91, 60, 100, 0), "");
  EXPECT_EQ(Line(0x91, 60, 100, 1), "C 2 Note On  ( 60,100)\n");
  EXPECT_EQ(Line(0xF8, 0, 0, 1), "CLOCK\n");
}

struct Lines : MidiMonitorPanel {
  // The view does not own its text, so each line is copied.
  void AddLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

TEST(MidiMonitor, HandsItsLinesToThePanel) {
  engine_test::EngineBench bench;
  Lines panel;
  auto& monitor = bench.Add<ug_midi_monitor>();
  // The panel is set before the engine runs, so it also gets the "Sound ON" line that comes ahead
  // of the first message.
  monitor.SetPanel(&panel);
  auto& feed = bench.FeedMidi(monitor, "MIDI In");
  feed.Send(10, 0x99 | 36 << 8 | 100 << 16);
  bench.Run(256);
  EXPECT_EQ(panel.lines, (std::vector<std::string>{"Sound ON", "C10 Note On  ( 36,100)\n"}));
}

}  // namespace
