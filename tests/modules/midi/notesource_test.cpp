// The note source's parser, channel state and voice calls.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "midi_patch.h"
#include "modules/midi/ug_notesource.h"

namespace midi_test {
namespace {

// One call to a voice. The defaulted comparison lets whole records be compared with EXPECT_EQ.
struct Note {
  int voice;
  bool on;
  int channel;
  int note;
  bool operator==(const Note&) const = default;
};

// Records the notes its voices play; clones share the record.
class RecordingSource : public ug_notesource {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<RecordingSource>(); }
  // A new RecordingSource makes vectors of its own, so the copy's are replaced with this one's.
  // Without that, notes played by the other voices would be missing from the record the tests
  // read.
  std::unique_ptr<ug_base> Clone() override {
    std::unique_ptr<ug_base> copy = ug_notesource::Clone();
    static_cast<RecordingSource&>(*copy).notes = notes;
    static_cast<RecordingSource&>(*copy).pressed = pressed;
    return copy;
  }
  // The base class runs first, so the voice still takes its note state; the record is added to
  // that. NoteOff below only records.
  void NoteOn(int channel, int note, int velocity) override {
    ug_notesource::NoteOn(channel, note, velocity);
    notes->push_back({GetVoiceNumber(), true, channel, note});
  }
  void NoteOff(int channel, int note, int) override { notes->push_back({GetVoiceNumber(), false, channel, note}); }

  // Keeps only which voice was pressed, not the pressure.
  void SetAftertouch(float) override { pressed->push_back(GetVoiceNumber()); }

  std::shared_ptr<std::vector<Note>> notes = std::make_shared<std::vector<Note>>();
  std::shared_ptr<std::vector<int>> pressed = std::make_shared<std::vector<int>>();
};

class NoteSourceTest : public MidiPatch {
 protected:
  // Builds six voices and runs one block, so each test sends to an engine already running.
  void SetUp() override {
    source = &AddSource<RecordingSource>(6);
    FinishBuild();
    Start();
    Run(kHostBlock);
  }
  const std::vector<Note>& Notes() const { return *source->notes; }

  RecordingSource* source = nullptr;
};

TEST_F(NoteSourceTest, ThreeHeldNotesTakeVoicesZeroFiveAndFour) {
  Send(0x90, 60, 100);
  Send(0x90, 62, 100);
  Send(0x90, 64, 100);
  // The first note takes voice 0, and later ones are handed out from the top down: 5, then 4.
  const std::vector<Note> expected{{0, true, 0, 60}, {5, true, 0, 62}, {4, true, 0, 64}};
  EXPECT_EQ(Notes(), expected);
}

TEST_F(NoteSourceTest, ANoteOnOfVelocityZeroIsANoteOff) {
  Send(0x90, 60, 100);
  Send(0x90, 60, 0);
  ASSERT_EQ(Notes().size(), 2u);
  // The release must reach voice 0, the one that started the note.
  EXPECT_EQ(Notes()[1], (Note{0, false, 0, 60}));
}

TEST_F(NoteSourceTest, ThePedalHoldsNotesAndItsReleaseFreesOnlyItsChannel) {
  // Controller 64 at 127 puts the pedal down, here on two channels, so one release can be told
  // from the other.
  Send(0xB0, 64, 127);
  Send(0xB1, 64, 127);
  Send(0x90, 60, 100);
  Send(0x91, 62, 100);
  Send(0x80, 60, 0);
  Send(0x81, 62, 0);
  EXPECT_EQ(Notes().size(), 2u);  // both held by their pedals
  // Only the first channel's pedal goes up, so note 60 ends while note 62 stays held.
  Send(0xB0, 64, 0);
  ASSERT_EQ(Notes().size(), 3u);
  EXPECT_EQ(Notes()[2].on, false);
  EXPECT_EQ(Notes()[2].channel, 0);
  EXPECT_EQ(Notes()[2].note, 60);
}

TEST_F(NoteSourceTest, DataEntrySetsTheBendRangeWhileRpnZeroIsSelected) {
  struct Controller {
    int number, value;
  };
  struct Case {
    const char* name;
    std::vector<Controller> sent;  // on MIDI channel 3, to a fresh note source
    float range;
  };
  // A range of 2 in the results means data entry was ignored and the default stayed. Controller 6
  // sets the whole part and 38 the fraction: 2 + 64 / 128 = 2.5. Controllers 101 and 100 select an
  // RPN, and only 0, 0 is the bend range. Controller 98 or 99 selects an NRPN, which turns data
  // entry away from the range until RPN 0 is selected again.
  const Case cases[] = {
      {"a fresh source has the bend range selected", {{6, 12}}, 12.0f},
      {"the LSB adds 128ths", {{6, 2}, {38, 64}}, 2.5f},
      {"RPN 0 selected", {{101, 0}, {100, 0}, {6, 7}}, 7.0f},
      {"another RPN", {{101, 0}, {100, 1}, {6, 7}}, 2.0f},
      {"after an NRPN selection", {{99, 0}, {6, 7}}, 2.0f},
      {"RPN 0 selected again after an NRPN", {{98, 0}, {101, 0}, {100, 0}, {6, 7}}, 7.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case keeps an earlier selection or range from leaking into the next.
    NewEngine();
    source = &AddSource<RecordingSource>(2);
    FinishBuild();
    Start();
    for (const Controller& controller : c.sent) Send(0xB2, controller.number, controller.value);
    EXPECT_EQ(source->GetChannelState(2).bend_range, c.range);
    EXPECT_EQ(source->GetChannelState(1).bend_range, 2.0f);  // the range is per channel
  }
}

TEST_F(NoteSourceTest, PitchBendIsStoredPerChannel) {
  struct Case {
    int d1, d2;
    float bend;
  };
  // The bend is ((d2 * 128 + d1) - 8192) / 8192. Bytes 127, 127 give 16383 - 8192 = 8191, so the
  // top stays just under 1.
  const Case cases[] = {{0, 64, 0.0f}, {0, 0, -1.0f}, {127, 127, 8191.0f / 8192.0f}};
  for (const Case& c : cases) {
    Send(0xE3, c.d1, c.d2);
    EXPECT_EQ(source->GetChannelState(3).bend, c.bend);
  }
}

TEST_F(NoteSourceTest, DataBytesAreMaskedToSevenBits) {
  // Controller 0x80 | 101 must act as 101, not index past the controllers.
  Send(0xB0, 0x80 | 101, 0);
  Send(0xB0, 100, 0);
  // 0x80 | 5 is 133; its low seven bits give 5.
  Send(0xB0, 6, 0x80 | 5);
  EXPECT_EQ(source->GetChannelState(0).bend_range, 5.0f);
}

TEST_F(NoteSourceTest, PressureAndBendReachOnlyVoicesOfTheirChannel) {
  Send(0x90, 60, 100);  // voice 0
  Send(0x91, 62, 100);  // voice 5
  // Channel pressure on status nibble 1 belongs to note 62 alone, so voice 5 is pressed and voice
  // 0 is not.
  Send(0xD1, 50, 0);
  EXPECT_EQ(*source->pressed, std::vector<int>{5});
}

TEST_F(NoteSourceTest, ItsChannelPlugSelectsOneChannel) {
  NewEngine();
  source = &AddSource<RecordingSource>(2);
  // This plug counts from 0: "3" accepts status 0x93, and the note on 0x90 is ignored.
  source->GetPlug(ug_notesource::kChannel)->SetValueFromText("3");
  FinishBuild();
  Start();
  Send(0x90, 60, 100);
  Send(0x93, 62, 100);
  // Only note-ons are compared, so releases in the record do not matter.
  std::vector<Note> started;
  for (const Note& n : Notes()) {
    if (n.on) started.push_back(n);
  }
  EXPECT_EQ(started, (std::vector<Note>{{0, true, 3, 62}}));
  // Changing the channel releases what sounds.
  const std::size_t before = Notes().size();
  source->GetPlug(ug_notesource::kChannel)->SetValueFromText("4");
  // After the new text is set, this marks the plug as changed at the current clock, and the block
  // that follows lets the source act on it.
  source->GetPlug(ug_notesource::kChannel)->SetState(master.GetEngineClock(), ST_STATIC);
  Run(kHostBlock);
  // Without this check the loop below would pass even if nothing had been released.
  ASSERT_GT(Notes().size(), before);
  for (std::size_t i = before; i < Notes().size(); ++i) EXPECT_FALSE(Notes()[i].on);
}

TEST(NoteSourceState, NoneIsSelectedBeforeAnyNote) {
  ug_notesource source;
  // 0 is a valid channel and a valid note, so "none" has to be -1.
  EXPECT_EQ(source.GetCurrentChannel(), -1);
  EXPECT_EQ(source.GetCurrentNote(), -1);
}

}  // namespace
}  // namespace midi_test
