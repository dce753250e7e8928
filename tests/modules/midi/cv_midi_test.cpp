// "Trigger to MIDI": notes at the gate's crossings, and the note and velocity conversions with
// their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "modules/midi/ug_cv_midi.h"
#include "support/engine_bench.h"

namespace {

std::vector<midi_event> Pulse(std::vector<float> pitch) {
  engine_test::EngineBench bench;
  auto& module = bench.Add<ug_cv_midi>();
  std::vector<float> gate(256, 0.0f);
  for (int t = 100; t < 140; ++t) gate[static_cast<std::size_t>(t)] = 0.5f;
  bench.FeedBuffer(module, "Gate", gate);
  if (pitch.empty()) {
    bench.SetFixed(module, "Pitch", "5");
  } else {
    bench.FeedBuffer(module, "Pitch", std::move(pitch));
  }
  bench.SetFixed(module, "Velocity", "5");
  auto& out = bench.CaptureMidi(module, "MIDI Data");
  bench.Run(256);
  return out.GetEvents();
}

TEST(CvMidi, AGatePulseInsideABlockGivesANoteAtEachCrossing) {
  const std::vector<midi_event> events = Pulse({});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].time, 100);
  EXPECT_EQ(events[0].message, 0x90 | 0x45 << 8 | 0x3F << 16);
  EXPECT_EQ(events[1].time, 140);
  EXPECT_EQ(events[1].message, 0x80 | 0x45 << 8 | 0x40 << 16);
}

TEST(CvMidi, TheNoteOffNamesTheNoteTurnedOnWhateverThePitchDidMeanwhile) {
  std::vector<float> pitch(256, 0.5f);
  for (std::size_t t = 110; t < pitch.size(); ++t) pitch[t] = 0.9f;
  const std::vector<midi_event> events = Pulse(pitch);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].message, 0x80 | 0x45 << 8 | 0x40 << 16);
}

TEST(CvMidi, NotesAndVelocitiesAreLimitedBeforeTheyAreConverted) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct NoteCase {
    float pitch;
    int scale;
    int note;
  };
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
  const VelocityCase velocities[] = {{0.0f, 1}, {0.7874f, 99}, {2.0f, 127}, {-3.0f, 1}, {kNaN, 1}, {kInf, 1}};
  for (const VelocityCase& c : velocities) EXPECT_EQ(ug_cv_midi::VelocityFor(c.velocity), c.expected) << c.velocity;
}

}  // namespace
