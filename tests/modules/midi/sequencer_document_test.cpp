// The sequencer documents: the bars their patterns make, note names, archive values held to
// their ranges, and pattern copies.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/document_version.h"
#include "modules/midi/drum_seq.h"
#include "modules/midi/step_seq2.h"
#include "modules/midi/step_seq.h"
#include "platform/archive/archive.h"
#include "platform/archive/fixture_bytes.h"
#include "support/engine_bench.h"
#include "packed_message.h"

namespace {

// Holds one message at its absolute tick. The defaulted equality lets gtest compare whole vectors
// of them.
struct TickMessage {
  int tick;
  int message;
  bool operator==(const TickMessage&) const = default;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of TickMessage.
void PrintTo(const TickMessage& m, std::ostream* os) { *os << m.tick << ":" << std::hex << m.message; }

// Builds the pattern's bar and turns its deltas into absolute ticks: deltas 0, 0, 5, 1 become
// ticks 0, 0, 5, 6. Messages of one tick keep the bar's order, which the expectations rely on. A
// null `length` skips the length.
std::vector<TickMessage> Events(const SequencerSource& source, int pattern, int* length = nullptr) {
  MidiBar bar;
  source.BuildPatternEvents(pattern, bar);
  if (length != nullptr) *length = bar.GetLength();
  std::vector<TickMessage> events;
  int tick = 0;
  for (const MidiEvent& e : bar.GetEvents()) events.push_back({tick += e.delta, e.message});
  return events;
}

// Fills a pattern from pairs of note and slide, where note -1 is a rest. SetPattern must come
// first because SetStepCount works on the current pattern. The pattern stays current afterwards,
// and velocity and modulation keep their fresh values.
void SetSteps(CStepSeq2& seq, int pattern, const std::vector<std::pair<int, bool>>& steps) {
  seq.SetPattern(pattern);
  seq.SetStepCount(static_cast<int>(steps.size()));
  for (std::size_t s = 0; s < steps.size(); ++s) {
    seq.StepAt(pattern, static_cast<int>(s)).note.Set(steps[s].first);
    seq.StepAt(pattern, static_cast<int>(s)).slide.Set(steps[s].second ? 1 : 0);
  }
}

// One controller message and a note-on and note-off for each of 16 steps make 33 events. A step is
// 6 ticks and its note ends after 5, so the last note-off falls at 6 * 15 + 5 = 95, inside the bar
// of 96.
TEST(StepSeq2Bars, AFreshPatternIsSixteenSixteenthsOfC4) {
  CStepSeq2 seq;
  EXPECT_EQ(seq.GetCurrentPattern(), 1);
  EXPECT_EQ(seq.GetTempo(), 120.0f);
  int length = 0;
  const std::vector<TickMessage> events = Events(seq, 1, &length);
  ASSERT_EQ(events.size(), 33u);
  EXPECT_EQ(events[0], (TickMessage{0, Msg(0xB0, 1, 0)}));
  for (int s = 0; s < 16; ++s) {
    EXPECT_EQ(events[1 + 2 * s], (TickMessage{6 * s, Msg(0x90, 0x30, 0x64)}));
    EXPECT_EQ(events[2 + 2 * s], (TickMessage{6 * s + 5, Msg(0x80, 0x30, 0x64)}));
  }
  EXPECT_EQ(length, 96);
}

// A plain note ends at tick 5 of its step. A slide holds it to the next step's start, where the
// new note-on comes before the old note-off: at tick 12 note 64 starts, then 62 ends. Three tied
// steps give one note, ending at 2 * 6 + 5 = 17. A rest after a slide ends the note at tick 6. A
// sliding last step ends one tick past its two steps, at 13, and stretches the bar to 13.
TEST(StepSeq2Bars, SlidesOverlapTheNextNoteAndTieTheSameNote) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> steps;
    std::vector<TickMessage> events;
    int length;
  };
  const Case cases[] = {
      {"a slide to another note",
       {{60, false}, {62, true}, {64, false}, {-1, false}},
       {{0, Msg(0xB0, 1, 0)}, {0, Msg(0x90, 0x3C, 0x64)}, {5, Msg(0x80, 0x3C, 0x64)}, {6, Msg(0x90, 0x3E, 0x64)},
        {12, Msg(0x90, 0x40, 0x64)}, {12, Msg(0x80, 0x3E, 0x64)}, {17, Msg(0x80, 0x40, 0x64)}},
       24},
      {"slides of one note tie",
       {{60, true}, {60, true}, {60, false}, {-1, false}},
       {{0, Msg(0xB0, 1, 0)}, {0, Msg(0x90, 0x3C, 0x64)}, {17, Msg(0x80, 0x3C, 0x64)}},
       24},
      {"a rest ends a slide", {{60, true}, {-1, false}}, {{0, Msg(0xB0, 1, 0)}, {0, Msg(0x90, 0x3C, 0x64)}, {6, Msg(0x80, 0x3C, 0x64)}}, 12},
      {"a last step that slides", {{60, false}, {62, true}},
       {{0, Msg(0xB0, 1, 0)}, {0, Msg(0x90, 0x3C, 0x64)}, {5, Msg(0x80, 0x3C, 0x64)}, {6, Msg(0x90, 0x3E, 0x64)},
        {13, Msg(0x80, 0x3E, 0x64)}},
       13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStepSeq2 seq;
    SetSteps(seq, 3, c.steps);
    int length = 0;
    EXPECT_EQ(Events(seq, 3, &length), c.events);
    EXPECT_EQ(length, c.length);
  }
}

// Pattern -1 means no pattern. Its bar has no events but still lasts 6 ticks, the length of one
// step, in both sequencers.
TEST(StepSeq2Bars, NoPatternOrNoStepsIsAnEmptySixTickBar) {
  CStepSeq2 seq;
  CDrumSeq drums;
  for (const SequencerSource* source : {static_cast<const SequencerSource*>(&seq), static_cast<const SequencerSource*>(&drums)}) {
    int length = 0;
    EXPECT_TRUE(Events(*source, -1, &length).empty());
    EXPECT_EQ(length, 6);
  }
}

// The kick (0x23) falls on steps 0 and 4, the open hi-hat (0x2E) on step 2, at tick 12, and the
// snare (0x26) on step 4, at tick 24. Each note-off follows one tick after its note-on.
TEST(DrumSeqBars, AFreshPatternIsKickSnareAndOpenHiHat) {
  CDrumSeq drums;
  int length = 0;
  std::vector<TickMessage> events = Events(drums, 0, &length);
  EXPECT_EQ(length, 96);
  ASSERT_GE(events.size(), 8u);
  EXPECT_EQ(std::vector<TickMessage>(events.begin(), events.begin() + 5),
            (std::vector<TickMessage>{{0, Msg(0x90, 0x23, 0x5A)}, {1, Msg(0x80, 0x23, 0x5A)},
                                      {12, Msg(0x90, 0x2E, 0x5A)}, {13, Msg(0x80, 0x2E, 0x5A)},
                                      {24, Msg(0x90, 0x23, 0x5A)}}));
  EXPECT_EQ(events[5], (TickMessage{24, Msg(0x90, 0x26, 0x5A)}));

  // Row 0 is the accent: it sounds no note of its own but lifts the notes of its step from
  // velocity 0x5A (90) to 0x6E (110). SetStepBit edits the selected row of the current pattern, so
  // both are chosen first.
  drums.SetPattern(0);
  drums.SelectRow(0);
  drums.SetStepBit(4, true);
  events = Events(drums, 0);
  EXPECT_EQ(events[4], (TickMessage{24, Msg(0x90, 0x23, 0x6E)}));
  EXPECT_EQ(events[5], (TickMessage{24, Msg(0x90, 0x26, 0x6E)}));
}

// Octaves count from note 0, so the number is octave * 12 + semitone: D#2 is 2 * 12 + 3 = 27. B10
// would be 131 and is held to 127. Spaces around the name and letter case don't matter, and a text
// that is no note gives -1, the rest.
TEST(StepSeq2Notes, NamesAndTexts) {
  EXPECT_EQ(CStepSeq2::NoteName(-1), "***");
  EXPECT_EQ(CStepSeq2::NoteName(48), "C4");
  EXPECT_EQ(CStepSeq2::NoteName(127), "G10");
  const std::pair<const char*, int> texts[] = {{" d#2 ", 27}, {"B10", 127}, {"F#-1", -1}, {"C#3", 37}, {"c#3", 37},
                                               {"A9", 117},   {"G10", 127}, {"H4", -1},   {"", -1}};
  for (const auto& [text, note] : texts) EXPECT_EQ(CStepSeq2::ParseNoteName(text), note) << text;
}

// Numbers outside -1..31 go to the nearer end, and a step count of 0 becomes 1. CopyPattern takes
// the source, then the first and last target; here the range 30 to 32 also covers the source
// itself, which must come through unharmed.
TEST(PattSeqPatterns, PatternsAreHeldToTheirRangeAndCopiesStayInside) {
  CStepSeq2 seq;
  seq.SetPattern(40);
  EXPECT_EQ(seq.GetCurrentPattern(), 31);
  seq.SetPattern(-7);
  EXPECT_EQ(seq.GetCurrentPattern(), -1);
  seq.SetPattern(31);
  seq.SetStepCount(0);
  EXPECT_EQ(seq.GetStepCount(31), 1);
  seq.StepAt(31, 0).note.Set(70);
  seq.CopyPattern(31, 30, 32);  // 32 is no pattern
  EXPECT_EQ(seq.StepAt(30, 0).note.Get(), 70);
  EXPECT_EQ(seq.GetStepCount(30), 1);
}

// The notes of the note-ons, in order.
std::vector<int> NotesOn(const std::vector<TickMessage>& events) {
  // The status is the low byte of a packed message and the note is the byte above it: 0x643090
  // gives status 0x90 and note 0x30. The mask 0xF0 drops the channel.
  std::vector<int> notes;
  for (const TickMessage& e : events) {
    if ((e.message & 0xF0) == 0x90) notes.push_back(e.message >> 8 & 0x7F);
  }
  return notes;
}

// Pattern 5 made unlike pattern 1, which plays; both one step long.
void StepsUnlike(CPattSeq& seq) {
  auto& steps = dynamic_cast<CStepSeq2&>(seq);
  steps.SetPattern(5);
  steps.SetStepCount(1);
  steps.StepAt(5, 0).note.Set(70);
}
// Clearing first removes the fresh pattern's hits, so the one note left comes from row 4 and
// differs from what pattern 1 plays on step 0.
void DrumsUnlike(CPattSeq& seq) {
  auto& drums = dynamic_cast<CDrumSeq&>(seq);
  drums.SetPattern(5);
  drums.ClearPattern(false);
  drums.SetStepCount(1);
  drums.SelectRow(4);
  drums.SetStepBit(0, true);
}

// The copy is made while the first bar plays. At 300 BPM a quarter note is 0.2 s and a 6-tick step
// a quarter of that, 0.05 s or 2205 samples, so time 4410 opens the third bar, where the copied
// notes must be heard.
TEST(PattSeqCopies, ACopyOverThePlayingPatternIsHeardFromTheNextBar) {
  const struct {
    const char* type;
    void (*unlike)(CPattSeq&);
  } cases[] = {{"Step Sequencer", StepsUnlike}, {"Drum Sequencer", DrumsUnlike}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const std::unique_ptr<CDocOb> made = CDocOb::CreateByName(c.type);
    auto& seq = dynamic_cast<CPattSeq&>(*made);
    seq.SetTempo(300.0f);  // one step: a bar of 6 ticks, 2205 samples at 44.1 kHz
    c.unlike(seq);
    // `unlike` leaves pattern 5 current, so pattern 1 has to be chosen again before its step count
    // is set and the engine object is made.
    seq.SetPattern(1);
    seq.SetStepCount(1);
    // Declared after `made`, so the bench and the engine object its root owns are destroyed before
    // the document.
    engine_test::EngineBench bench;
    std::unique_ptr<ug_base> engine = seq.CreateEngineObject();
    // The reference is taken before the move, which leaves `engine` null.
    ug_base& playing = *engine;
    bench.GetRoot().AddChild(std::move(engine), 0);
    playing.ApplyDocumentValues();
    engine_test::MidiProbe& out = bench.CaptureMidi(playing, "MIDI Out");
    bench.Run(1000);
    seq.CopyPattern(5, 1, 1);
    bench.Run(5000);
    std::vector<TickMessage> later;
    for (const midi_event& e : out.GetEvents()) {
      if (e.time >= 2 * 2205) later.push_back({0, e.message});  // from the bar after the next on
    }
    ASSERT_FALSE(NotesOn(later).empty());
    EXPECT_EQ(NotesOn(later).back(), NotesOn(Events(seq, 5)).back());
    seq.ClearEngineObject();
  }
}

// The store direction writes the fields the reader takes; a record with values out of range
// reads them held.
TEST(PattSeqArchive, ARoundTripKeepsThePatternsAndDamagedValuesAreHeld) {
  // The third step's velocity of 77 shows up in the compared events, and pattern 2 is still
  // current from SetSteps. Nothing may remain after loading, or writer and reader would disagree
  // on the layout.
  CStepSeq2 written;
  SetSteps(written, 2, {{60, true}, {-1, false}, {64, false}});
  written.StepAt(2, 2).velocity.Set(77);
  written.SetTempo(97.5f);
  platform::archive::Archive store = platform::archive::Archive::Storing();
  written.Serialize(store);
  const std::vector<std::uint8_t> bytes = store.TakeBytes();
  CStepSeq2 read;
  platform::archive::Archive load = platform::archive::Archive::Loading(std::vector<std::uint8_t>(bytes));
  read.Serialize(load);
  EXPECT_EQ(load.Remaining(), 0u);
  EXPECT_EQ(Events(read, 2), Events(written, 2));
  EXPECT_EQ(read.GetTempo(), 97.5f);
  EXPECT_EQ(read.GetCurrentPattern(), 2);
}

// The control part of a version-30 record: no plugs, a title, one stored value, the panel.
archive_test::Bytes ControlPart30() {
  // Tests append the sequencer's own fields to this. It must match what the reader takes for the
  // control part exactly, or each later field would be read from the wrong place.
  archive_test::Bytes bytes;
  bytes.U16(0).ShortText("Seq").U16(0);
  bytes.U32(0).I32(0).I32(0).I32(10).I32(10);
  return bytes;
}

template <class Document>
void ReadBare(Document& document, int version, const archive_test::Bytes& bytes) {
  // The scope must live through Serialize, since the record is read at the version it sets.
  const DocumentVersionScope scope(version);
  platform::archive::Archive ar = platform::archive::Archive::Loading(bytes.Data());
  document.Serialize(ar);
  EXPECT_EQ(ar.Remaining(), 0u);
}

// Laid out field by field: values out of their ranges are held, entries past 100 chain entries
// or 32 steps are read through and dropped, a tempo that is not finite reads 120.
TEST(PattSeqArchive, AVersion30StepSequencerRecordIsReadHeldToItsRanges) {
  // Chain entries 40 and -9 are held to 31 and -1, and the 101st, a 3, is dropped, so index 100
  // gives -1. Pattern 0 has one step whose note 200, velocity -5 and modulation 300 become 127, 0
  // and 127. Pattern 1 has 33 steps; the note 99 of the last is dropped and step 31 still reads
  // 60.
  archive_test::Bytes bytes = ControlPart30();
  bytes.I32(0).F32(std::numeric_limits<float>::quiet_NaN()).I32(1);
  bytes.U32(101).I32(40).I32(-9);
  for (int i = 2; i < 101; ++i) bytes.I32(3);
  bytes.I32(50);  // current pattern
  bytes.U32(1).I32(200).I32(-5).I32(300).I32(1).I32(1);  // pattern 0: note, velocity, modulation, kept, slide
  bytes.U32(33);
  for (int s = 0; s < 33; ++s) bytes.I32(s == 32 ? 99 : 60).I32(100).I32(0).I32(1).I32(0);
  for (int p = 2; p < CPattSeq::kPatternCount; ++p) bytes.U32(0);
  CStepSeq2 seq;
  ReadBare(seq, 30, bytes);
  EXPECT_EQ(seq.GetTempo(), 120.0f);
  EXPECT_TRUE(seq.IsSongMode());
  EXPECT_EQ(seq.GetChainEntry(0), 31);
  EXPECT_EQ(seq.GetChainEntry(1), -1);
  EXPECT_EQ(seq.GetChainEntry(100), -1);
  EXPECT_EQ(seq.GetCurrentPattern(), 31);
  const StepSeqStep& step = seq.StepAt(0, 0);
  EXPECT_EQ(step.note.Get(), 127);
  EXPECT_EQ(step.velocity.Get(), 0);
  EXPECT_EQ(step.modulation.Get(), 127);
  EXPECT_EQ(step.slide.Get(), 1);
  EXPECT_EQ(seq.GetStepCount(1), 32);
  EXPECT_EQ(seq.StepAt(1, 31).note.Get(), 60);
  int length = 0;
  Events(seq, 2, &length);
  EXPECT_EQ(length, 6) << "a pattern of no steps is an empty bar";
}

TEST(PattSeqArchive, DrumAndOldStepRecordsRead) {
  archive_test::Bytes drumBytes = ControlPart30();
  drumBytes.I32(0).F32(100.0f).I32(0).U32(0).I32(0);
  // Each step is a mask with one bit per row. The first, 1 << 1 | 1 = 3, is kick and accent,
  // giving velocity 110; the second is the snare alone, at 90.
  drumBytes.U32(2).I32(1 << 1 | 1).I32(1 << 2);
  for (int p = 1; p < CPattSeq::kPatternCount; ++p) drumBytes.U32(0);
  CDrumSeq drums;
  ReadBare(drums, 30, drumBytes);
  EXPECT_EQ(drums.GetStepCount(0), 2);
  EXPECT_EQ(drums.GetCurrentPattern(), 0);
  EXPECT_EQ(Events(drums, 0), (std::vector<TickMessage>{{0, Msg(0x90, 35, 110)}, {1, Msg(0x80, 35, 110)},
                                                        {6, Msg(0x90, 38, 90)}, {7, Msg(0x80, 38, 90)}}));

  // Version 14 keeps one more field per step.
  archive_test::Bytes oldBytes;
  // The version-14 head is written out here because its layout differs from ControlPart30: the
  // four panel numbers follow the second 16-bit field directly.
  oldBytes.U16(0).ShortText("Old").U16(0);
  oldBytes.I32(10).I32(10).I32(100).I32(100).U32(1).F32(90.0f);
  oldBytes.U32(1).I32(60).I32(100).I32(0).I32(1).I32(7);
  oldBytes.I32(1).U32(2).I32(0).I32(-1);
  CStepSeq old;
  ReadBare(old, 14, oldBytes);
  ASSERT_EQ(old.GetPatterns().size(), 1u);
  EXPECT_EQ(old.GetPatterns()[0][0].note, 60);
  EXPECT_EQ(old.GetTempo(), 90.0f);
}

}  // namespace
