// The sequencer engine against a fake document: the tick clock and its timing, bars and song
// chains, transpose, and the two syncs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <utility>
#include <vector>

#include "modules/midi/ug_step_sequencer.h"
#include "support/engine_bench.h"
#include "packed_message.h"

namespace {

// Runs the step sequencer module on an engine bench and compares the MIDI it sends, sample time by
// sample time, with hand-computed lists. A fake document hands the sequencer its patterns and song
// chain; the fixture wires that document, a MIDI feed and a MIDI probe to the module. A test first
// sets the source's fields or queues input, then runs the bench, then reads the probe through the
// fixture's filters. At 48000 Hz and 120 BPM a clock tick lasts 48000 * 60 / 120 / 24 = 1000
// samples, so a six-tick step lasts 6000.
constexpr float kRate = 48000.0f;

// Equality covers both the time and the whole message, so comparing two vectors also checks the
// order of messages that share a sample.
struct TimedMessage {
  sample_clock time;
  int message;
  bool operator==(const TimedMessage&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TimedMessage.
void PrintTo(const TimedMessage& m, std::ostream* os) { *os << m.time << ":" << std::hex << m.message; }

// Every pattern p is `steps` steps of note 48 + p (6 ticks each, the note-off after 5), with the
// modulation controller first, as the step sequencer's document builds them. With `slide` the
// last step's note is held into the next bar: its note-off falls on that bar's first tick.
class FakeSource : public SequencerSource {
 public:
  int GetCurrentPattern() const override { return current; }
  bool IsSongMode() const override { return song; }
  int GetChainEntry(int bar) const override { return chain[static_cast<std::size_t>(bar)]; }
  // Times passed to Add are deltas from the previous event, and last holds the tick of the latest
  // note-off. Without a slide, step 1 adds its note-on 6 - 5 = 1 tick after step 0's note-off.
  // With steps at 0 the bar holds just the controller and has length 0.
  void BuildPatternEvents(int pattern, MidiBar& bar) const override {
    ++builds;
    bar.Add(0, Msg(0xB0, 1, 0));
    int last = 0;
    for (int step = 0; step < steps; ++step) {
      // Six ticks on the last step put its note-off at 6 * steps, which equals the bar's length
      // and is therefore the next bar's first tick.
      const int length = slide && step == steps - 1 ? 6 : 5;
      bar.Add(step * 6 - last, Msg(0x90, 48 + pattern, 100));
      bar.Add(length, Msg(0x80, 48 + pattern, 100));
      last = step * 6 + length;
    }
    bar.SetLength(6 * steps);
  }

  int current = 0;
  bool song = false;
  int steps = 16;
  bool slide = false;
  // Filled with -1, which ends the chain; zeros would name pattern 0 in each bar.
  std::array<int, SequencerSource::kChainLength> chain = [] {
    std::array<int, SequencerSource::kChainLength> entries;
    entries.fill(-1);
    return entries;
  }();
  mutable int builds = 0;
};

class StepSequencerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sequencer.SetSource(&source);
    // The patterns are built on channel 1 (0x90), so the 0x91, 0x81 and 0xB1 in the expected lists
    // show that the sequencer puts its own channel in.
    bench.SetFixed(sequencer, "Channel", "1");  // channel 2
  }
  void UseMidiSync() { bench.SetFixed(sequencer, "Sync", "1"); }

  // Start and stop messages stay in the list either way; withClock decides only about the 0xF8
  // ticks.
  std::vector<TimedMessage> Sent(bool withClock = false) const {
    std::vector<TimedMessage> sent;
    for (const midi_event& e : out.GetEvents()) {
      if (withClock || e.message != 0xF8) sent.push_back({e.time, e.message});
    }
    return sent;
  }
  std::vector<TimedMessage> Notes() const {
    std::vector<TimedMessage> notes;
    for (const TimedMessage& m : Sent()) {
      // The mask drops the bit that tells 0x80 from 0x90, so note-offs and note-ons on any channel
      // pass, while a controller gives 0xA0 and a clock 0xE0.
      if ((m.message & 0xE0) == 0x80) notes.push_back(m);
    }
    return notes;
  }
  std::vector<sample_clock> ClockTimes() const {
    std::vector<sample_clock> times;
    for (const midi_event& e : out.GetEvents()) {
      if (e.message == 0xF8) times.push_back(e.time);
    }
    return times;
  }

  // Declared before the bench so that it is destroyed after it, since the sequencer is given a
  // pointer to it. The references below are initialised from the bench and must follow it.
  FakeSource source;
  engine_test::EngineBench bench{{.sample_rate = kRate, .host_block_size = 128}};
  ug_step_sequencer& sequencer = bench.Add<ug_step_sequencer>();
  engine_test::MidiFeed& in = bench.FeedMidi(sequencer, "MIDI In");
  engine_test::MidiProbe& out = bench.CaptureMidi(sequencer, "MIDI Out");
};

TEST_F(StepSequencerTest, InternalSyncStartsAndTicksEvery1000SamplesAt120Bpm) {
  source.current = 0;
  bench.Run(6500);
  EXPECT_EQ(Sent(true), (std::vector<TimedMessage>{{0, 0xFA},
                                                   {0, 0xF8},
                                                   {0, Msg(0xB1, 1, 0)},
                                                   {0, Msg(0x91, 0x30, 0x64)},
                                                   {1000, 0xF8},
                                                   {2000, 0xF8},
                                                   {3000, 0xF8},
                                                   {4000, 0xF8},
                                                   {5000, 0xF8},
                                                   {5000, Msg(0x81, 0x30, 0x64)},
                                                   {6000, 0xF8},
                                                   {6000, Msg(0x91, 0x30, 0x64)}}));
}

// At 90 BPM a tick is 1333.33 samples. Cutting each one to 1333 would put tick 24 at 31992 instead
// of 32000, and tick 96 at 127968 instead of 128000.
TEST_F(StepSequencerTest, TheFractionOfATickIsCarriedSoLongTimingIsExact) {
  sequencer.PatternChanged(90.0f, kRate);
  bench.Run(130000);
  const std::vector<sample_clock> clock = ClockTimes();
  ASSERT_GT(clock.size(), 96u);
  EXPECT_EQ(clock[24], 32000);
  EXPECT_EQ(clock[96], 128000);
}

TEST_F(StepSequencerTest, ANoteOnAtItsInputTransposesTheNotesThatFollow) {
  in.Send(500, Msg(0x91, 64, 100));  // its channel
  bench.Run(6500);
  const std::vector<TimedMessage> sent = Sent();
  EXPECT_NE(std::find(sent.begin(), sent.end(), TimedMessage{5000, Msg(0x81, 0x30, 0x64)}), sent.end())
      << "the sounding note ends on its own pitch";
  // Note 64 shifts the pattern up by four semitones: 0x30 becomes 0x34.
  EXPECT_NE(std::find(sent.begin(), sent.end(), TimedMessage{6000, Msg(0x91, 0x34, 0x64)}), sent.end());
}

// A start is passed on at once, but the bar begins with the first clock after it, at 30 and again
// at 60. The stop at 40 ends the sounding note with a velocity of 0, not the pattern's 100, and
// the second start plays the bar from its top, controller included.
TEST_F(StepSequencerTest, MidiSyncRunsFromStartToStop) {
  UseMidiSync();
  in.Send(10, 0xF8);  // before a start: nothing
  in.Send(20, 0xFA);
  in.Send(30, 0xF8);
  in.Send(40, 0xFC);
  in.Send(50, 0xFA);
  in.Send(60, 0xF8);
  bench.Run(256);
  EXPECT_EQ(Sent(true), (std::vector<TimedMessage>{{20, 0xFA},
                                                   {30, 0xF8},
                                                   {30, Msg(0xB1, 1, 0)},
                                                   {30, Msg(0x91, 0x30, 0x64)},
                                                   {40, 0xFC},
                                                   {40, Msg(0x81, 0x30, 0)},
                                                   {50, 0xFA},
                                                   {60, 0xF8},
                                                   {60, Msg(0xB1, 1, 0)},
                                                   {60, Msg(0x91, 0x30, 0x64)}}));
}

TEST_F(StepSequencerTest, InternalSyncIgnoresIncomingClock) {
  for (int message : {0xF8, 0xFA, 0xFB, 0xFC}) in.Send(100, message);
  // Ends before the second tick at 1000, so a fifth message could only come from the input.
  bench.Run(900);
  EXPECT_EQ(Sent(true).size(), 4u) << "its own start, one tick, the bar's first two messages";
}

TEST_F(StepSequencerTest, ASongPlaysTheChainFromItsFirstEntryThenTheCurrentPatternFromTheBarWhereItEnds) {
  source.song = true;
  source.steps = 1;  // one 6-tick bar each
  source.current = 9;
  source.chain[0] = 3;
  source.chain[1] = 5;
  source.chain[2] = 7;
  // Long enough for five bar starts: three from the chain, then two that find -1 and fall back to
  // pattern 9.
  bench.Run(6000 * 4 + 100);
  std::vector<TimedMessage> noteOns;
  for (const TimedMessage& m : Notes()) {
    if ((m.message & 0xF0) == 0x90) noteOns.push_back(m);
  }
  EXPECT_EQ(noteOns, (std::vector<TimedMessage>{{0, Msg(0x91, 48 + 3, 100)},
                                                {6000, Msg(0x91, 48 + 5, 100)},
                                                {12000, Msg(0x91, 48 + 7, 100)},
                                                {18000, Msg(0x91, 48 + 9, 100)},
                                                {24000, Msg(0x91, 48 + 9, 100)}}));
}

// The note of a slid last step ends on the next bar's first tick: after that bar's note starts (a
// glide), but before it when the bar starts the same note again; whichever reader each bar got.
TEST_F(StepSequencerTest, ANoteHeldIntoTheNextBarEndsAfterItsNoteStartsUnlessItIsTheSameNote) {
  source.steps = 1;
  source.slide = true;
  source.current = 3;
  // Stops inside the bar that began at 6000, so the change of pattern is first heard at 12000.
  bench.Run(11000);
  source.current = 5;  // from the bar at 12000 on
  bench.Run(13100);
  constexpr int kA = 48 + 3;
  constexpr int kB = 48 + 5;
  EXPECT_EQ(Notes(), (std::vector<TimedMessage>{{0, Msg(0x91, kA, 100)},
                                                {6000, Msg(0x81, kA, 100)},
                                                {6000, Msg(0x91, kA, 100)},
                                                {12000, Msg(0x91, kB, 100)},
                                                {12000, Msg(0x81, kA, 100)},
                                                {18000, Msg(0x81, kB, 100)},
                                                {18000, Msg(0x91, kB, 100)},
                                                {24000, Msg(0x81, kB, 100)},
                                                {24000, Msg(0x91, kB, 100)}}));
}

// A bar of no length must neither stall the sequencer nor stop its ticks: 0 to 10000 in steps of
// 1000 makes 11.
TEST_F(StepSequencerTest, AnEmptyPatternKeepsTheClockGoing) {
  source.steps = 0;
  bench.Run(10500);
  EXPECT_EQ(ClockTimes().size(), 11u);
}

}  // namespace
