// "Trigger to MIDI": notes at the gate's crossings, and the note and velocity conversions with
// their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "modules/midi/ug_cv_midi.h"
#include "support/engine_bench.h"

namespace {

// A gate pulse over samples 100-139, with the pitch given (empty: a fixed 5 V) and the Channel
// changing from 0 to `channel` at sample 110, inside the pulse.
std::vector<midi_event> Pulse(std::vector<float> pitch, short channel = 0) {
  engine_test::EngineBench bench;
  auto& module = bench.Add<ug_cv_midi>();
  // The gate rests at 0 on both sides of the pulse, so in 256 samples it crosses twice: up at 100
  // and down at 140.
  std::vector<float> gate(256, 0.0f);
  for (int t = 100; t < 140; ++t) gate[static_cast<std::size_t>(t)] = 0.5f;
  bench.FeedBuffer(module, "Gate", gate);
  if (pitch.empty()) {
    bench.SetFixed(module, "Pitch", "5");
  } else {
    bench.FeedBuffer(module, "Pitch", std::move(pitch));
  }
  bench.SetFixed(module, "Velocity", "5");
  // Channel comes from a list output rather than fixed text, so that it can change at a given
  // sample while the engine runs.
  auto& channels = bench.Add<engine_test::ListFeed>(short{0});
  bench.Connect(channels, 0, module, "Channel");
  auto& out = bench.CaptureMidi(module, "MIDI Data");
  bench.Start();
  channels.SetAt(110, channel);
  bench.Run(256);
  return out.GetEvents();
}

// A message packs status, note and velocity from the low byte up. The text "5" arrives as 0.5, so
// the pitch gives note 69 (0x45), and the velocity 0.5 * 127 = 63.5 is cut to 63 (0x3F). The
// note-off carries 64 (0x40).
TEST(CvMidi, AGatePulseInsideABlockGivesANoteAtEachCrossing) {
  const std::vector<midi_event> events = Pulse({});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].time, 100);
  EXPECT_EQ(events[0].message, 0x90 | 0x45 << 8 | 0x3F << 16);
  EXPECT_EQ(events[1].time, 140);
  EXPECT_EQ(events[1].message, 0x80 | 0x45 << 8 | 0x40 << 16);
}

TEST(CvMidi, TheNoteOffEndsTheNoteTurnedOnWhateverPitchOrChannelDidMeanwhile) {
  // The pitch moves inside the pulse from note 69 to 9 + 120 * 0.9 = 117. A note-off worked out
  // from the pitch at 140 would name 117 and leave 69 sounding.
  std::vector<float> rising(256, 0.5f);
  for (std::size_t t = 110; t < rising.size(); ++t) rising[t] = 0.9f;
  struct Case {
    const char* changed;
    std::vector<float> pitch;
    short channel;
  };
  for (const Case& c : {Case{"pitch", rising, 0}, Case{"channel", {}, 5}}) {
    SCOPED_TRACE(c.changed);
    const std::vector<midi_event> events = Pulse(c.pitch, c.channel);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].message & 0xFFFF, 0x90 | 0x45 << 8);
    // The channel case still expects status 0x80, not 0x85: the note-off keeps the channel of its
    // note-on.
    EXPECT_EQ(events[1].message, 0x80 | 0x45 << 8 | 0x40 << 16);
  }
}

TEST(CvMidi, NotesAndVelocitiesAreLimitedBeforeTheyAreConverted) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct NoteCase {
    float pitch;
    int scale;
    int note;
  };
  // Volts per octave gives 9 + 120 * pitch, rounded: 0.54 is 73.8, so 74. Volts per kilohertz cuts
  // instead: 0.0441 is 441 Hz, just above 69, while 0.0439 is 439 Hz, or 68.96, so 68. Infinity
  // gives 0 like NaN, not the top note.
  const NoteCase notes[] = {
      {0.54f, ug_cv_midi::kVoltPerOctave, 74},   {0.0f, ug_cv_midi::kVoltPerOctave, 9},
      {-1.0f, ug_cv_midi::kVoltPerOctave, 0},    {1.0f, ug_cv_midi::kVoltPerOctave, 127},
      {0.5f, ug_cv_midi::kVoltPerOctave, 69},    {kNaN, ug_cv_midi::kVoltPerOctave, 0},
      {kInf, ug_cv_midi::kVoltPerOctave, 0},   {0.1f, ug_cv_midi::kVoltPerKilohertz, 83},
      {0.02f, ug_cv_midi::kVoltPerKilohertz, 55}, {0.001f, ug_cv_midi::kVoltPerKilohertz, 3},
      {0.0f, ug_cv_midi::kVoltPerKilohertz, 0},  {-0.5f, ug_cv_midi::kVoltPerKilohertz, 0},
      {0.0441f, ug_cv_midi::kVoltPerKilohertz, 69}, {0.0439f, ug_cv_midi::kVoltPerKilohertz, 68},
      {kNaN, ug_cv_midi::kVoltPerKilohertz, 0},  {kInf, ug_cv_midi::kVoltPerKilohertz, 0},
  };
  for (const NoteCase& c : notes) {
    EXPECT_EQ(ug_cv_midi::NoteFor(c.pitch, c.scale), c.note) << c.pitch << " scale " << c.scale;
  }
  struct VelocityCase {
    float velocity;
    int expected;
  };
  // The floor is 1 because a MIDI note-on with velocity 0 counts as a note-off. 0.7874 * 127 =
  // 99.9998 is cut to 99, and NaN and infinity both take the floor.
  const VelocityCase velocities[] = {{0.0f, 1}, {0.7874f, 99}, {2.0f, 127}, {-3.0f, 1}, {kNaN, 1}, {kInf, 1}};
  for (const VelocityCase& c : velocities) EXPECT_EQ(ug_cv_midi::VelocityFor(c.velocity), c.expected) << c.velocity;
}

}  // namespace
