// "Drum Trigger": note mapping, a voice per wired drum, the trigger's dip, minimum length and
// release, velocity, hi-hat decay, and the all-notes-off of a channel change.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/ov_audio_master.h"
#include "support/declared_plugs.h"
#include "engine/voice.h"
#include "midi_patch.h"
#include "modules/midi/ug_drum_trigger.h"

namespace midi_test {

using engine_test::ExpectDeclarations;
using engine_test::PlugRow;

namespace {

using engine_test::ListFeed;

// Drum numbers, used as the index into TriggerPlug's table and as the argument of GetDrumVoice.
constexpr int kKick = 0;
constexpr int kSnare = 1;
constexpr int kHiHat = 2;
constexpr int kCrash = 8;
constexpr int kTom1 = 4;
constexpr int kUser1 = 11;
constexpr int kUser2 = 12;
constexpr int kUser3 = 13;
constexpr int kUser4 = 14;
// A plug index, unlike the constants above; that it equals kUser1 is chance, and the two must not
// be swapped.
constexpr int kHiHatDecay = 11;
// Channels are zero-based in a status byte, so channel 10 is 9.
constexpr int kChannel10 = 9;

int TriggerPlug(int drum) {
  // Each drum's velocity output is the plug after its trigger. The steps are uneven where other
  // plugs lie between: the hi-hat's decay is 11, so the next drum starts at 12, and the four user
  // note parameters take 32 to 35, so User3 starts at 36.
  constexpr int kPlugs[ug_drum_trigger::kDrums] = {5, 7, 9, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 36, 38};
  return kPlugs[drum];
}

// The note is not masked, so a test can pass a data byte with its top bit set.
int NoteOn(int note, int velocity = 100, int channel = kChannel10) { return 0x90 | channel | note << 8 | velocity << 16; }
int NoteOff(int note, int channel = kChannel10) { return 0x80 | channel | note << 8 | 64 << 16; }

class DrumTriggerTest : public MidiPatch {
 protected:
  // The drums given get a probe on their Trig output (and on Vel for the first); the channel
  // comes from a list output, as a document's fixed value does.
  void Build(const std::vector<int>& wired, short channel = kChannel10, int user1 = -1) {
    drums = &AddSource<ug_drum_trigger>(1);
    channel_feed = &Add<ListFeed>(channel);
    Connect(*channel_feed, 0, *drums, ug_drum_trigger::kChannel);
    // A negative user1 leaves the parameter at its declared default, 62.
    if (user1 >= 0) drums->GetPlug(ug_drum_trigger::kFirstUserNote)->SetValueFromText(std::to_string(user1));
    for (int drum : wired) {
      auto& probe = Add<engine_test::AudioProbe>();
      Connect(*drums, TriggerPlug(drum), probe, 0);
      // Keyed by drum number, so tests can look up only the drums they wired.
      triggers[drum] = &probe;
      if (drum != kHiHat) continue;
      decay = &Add<engine_test::AudioProbe>();
      Connect(*drums, kHiHatDecay, *decay, 0);
      // The document's defaults of the three decay inputs.
      const std::pair<int, float> levels[] = {{ug_drum_trigger::kOpenHhDecay, 0.5f},
                                              {ug_drum_trigger::kPedalHhDecay, 0.35f},
                                              {ug_drum_trigger::kCloseHhDecay, 0.25f}};
      // Levels are a tenth of the text defaults: "3.5" on the Pedal HH Decay plug is 0.35 here.
      for (const auto& [input, level] : levels) Connect(Add<engine_test::ConstantFeed>(level), 0, *drums, input);
    }
    if (!wired.empty()) {
      velocity = &Add<engine_test::AudioProbe>();
      Connect(*drums, TriggerPlug(wired.front()) + 1, *velocity, 0);
    }
    // The wiring above has to be complete by now, since the drums get their voices from which
    // outputs are connected.
    FinishBuild();
    Start();
  }
  // Throws for a drum that was not wired, so a wrong drum number fails the test instead of reading
  // as silence.
  float TriggerAt(int drum, sample_clock t) const { return triggers.at(drum)->GetSamples().at(t); }
  // The first and last times, within [from, to), at which the drum's trigger is 1.0.
  std::pair<sample_clock, sample_clock> HighSpan(int drum, sample_clock from, sample_clock to) const {
    // With no high sample the result is {to, from}, a reversed pair that cannot match an expected
    // span. Only the two ends are reported; a dip between them does not show, which is why the
    // tests check the dips separately.
    sample_clock first = to;
    sample_clock last = from;
    for (sample_clock t = from; t < to; ++t) {
      if (TriggerAt(drum, t) != 1.0f) continue;
      if (first == to) first = t;
      last = t;
    }
    return {first, last};
  }

  ug_drum_trigger* drums = nullptr;
  ListFeed* channel_feed = nullptr;
  std::map<int, engine_test::AudioProbe*> triggers;
  engine_test::AudioProbe* velocity = nullptr;
  engine_test::AudioProbe* decay = nullptr;
};

TEST(DrumTriggerPlugs, AreDeclaredAsDocumentsExpectThem) {
  const char* const kUserHint = "Set this to the MIDI note number of the percussion you want to use";
  // The position of a row is its plug index, so the order here is what the numbers in TriggerPlug
  // and the saved connections of the other tests' wiring rely on.
  std::vector<PlugRow> rows{
      {"MIDI In", DR_IN, PT_MIDI, "", "", 0, ""},
      {"Channel", DR_IN, PT_ENUM, "-1", "All=-1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", 3, "MIDI Channel"},
      {"Open HH Decay", DR_IN, PT_AUDIO, "5", "", 1,
       "Three different MIDI notes can trigger a hi-hat, but each one will vary the 'Hi Hat Decay' output, which "
       "you can connect to an envelope generator"},
      {"Pedal HH Decay", DR_IN, PT_AUDIO, "3.5", "", 1, ""},
      {"Close HH Decay", DR_IN, PT_AUDIO, "2.5", "", 1, ""},
  };
  const auto drumOutputs = [&rows](std::vector<const char*> names) {
    for (const char* name : names) rows.push_back({name, DR_OUT, PT_AUDIO, "0", "", 0, ""});
  };
  drumOutputs({"Kick Trig", "Vel", "Snare Trig", "Vel", "Hi Hat Trig", "Vel", "Hi Hat Decay", "Cow Bell Trig", "Vel",
               "Tom1 Trig", "Vel", "Tom2 Trig", "Vel", "Tom3 Trig", "Vel", "Clap Trig", "Vel", "Crash Trig", "Vel",
               "Tamb Trig", "Vel", "Ride Trig", "Vel", "User1 Trig", "Vel", "User2 Trig", "Vel"});
  // The four note parameters stand between the outputs of User2 and User3, not at the end.
  rows.push_back({"User1 Note #", DR_PARAMETER, PT_ENUM, "62", "range 0,127", 0, kUserHint});
  rows.push_back({"User2 Note #", DR_PARAMETER, PT_ENUM, "64", "range 0,127", 0, ""});
  rows.push_back({"User3 Note #", DR_PARAMETER, PT_ENUM, "70", "range 0,127", 0, kUserHint});
  rows.push_back({"User4 Note #", DR_PARAMETER, PT_ENUM, "37", "range 0,127", 0, ""});
  drumOutputs({"User3 Trig", "Vel", "User4 Trig", "Vel"});
  ug_drum_trigger drums;
  ExpectDeclarations(drums, rows);
  EXPECT_FALSE(drums.HasFlag(ug_flags::kPerVoice)) << "never cloned";
}

// A strike holds the trigger at 0 for 3 samples, then at 1 until 960 samples after the note-on.
// The note at 2000 is high from 2003 to 2959, although its note-off came at 2100.
TEST_F(DrumTriggerTest, TheTriggerDipsThenHoldsForTheMinimumLengthAndUntilTheRelease) {
  Build({kSnare});
  feed->Send(2000, NoteOn(38));
  feed->Send(2100, NoteOff(38));
  Run(4000);
  for (sample_clock t = 2000; t < 2003; ++t) EXPECT_EQ(TriggerAt(kSnare, t), 0.0f) << t;
  EXPECT_EQ(HighSpan(kSnare, 1000, 4000), std::make_pair(sample_clock{2003}, sample_clock{2959}));
  EXPECT_NEAR(velocity->GetSamples().at(2004), 100.0f / 127.0f, 1e-6f);
  // The velocity output glides to its new level, so it is still low at the note-on and has reached
  // 100 / 127 by 2004.
  EXPECT_LT(velocity->GetSamples().at(2000), 0.5f) << "a ramp of 4 samples";

  feed->Send(6000, NoteOn(38));
  feed->Send(6100, NoteOff(38));
  // The first note would end at 6000 + 960 = 6960. The restrike dips the trigger at 6500 and
  // starts a new minimum, so it stays high up to 7459.
  feed->Send(6500, NoteOn(38));  // within the first note's minimum length
  feed->Send(6600, NoteOff(38));
  feed->Send(9000, NoteOn(38));
  // The minimum ended at 9960, so here the note-off decides: the trigger falls 3 samples after it,
  // with 13802 as the last high sample.
  feed->Send(13800, NoteOff(38));  // long after the note
  Run(12000);
  for (sample_clock t = 6500; t < 6503; ++t) EXPECT_EQ(TriggerAt(kSnare, t), 0.0f) << t;
  EXPECT_EQ(HighSpan(kSnare, 6503, 8000), std::make_pair(sample_clock{6503}, sample_clock{7459}))
      << "the first note's release falls inside the second note and is ignored";
  EXPECT_EQ(HighSpan(kSnare, 8000, 15000), std::make_pair(sample_clock{9003}, sample_clock{13802}));
}

TEST_F(DrumTriggerTest, NotesMapToTheirDrums) {
  struct Case {
    int note;
    int drum;  // -1: none
    float decay = 0.0f;
  };
  // Notes 0 to 3 reach the four user drums directly, besides the notes set in their parameters
  // (62, 64, 70 and 37 by default). 52 and 58 belong to no drum. The last case is 164, which loses
  // its top bit and plays the kick as 36.
  const std::vector<Case> cases{
      {35, kKick},   {36, kKick},         {40, kSnare},        {41, kTom1},  {43, kTom1},  {42, kHiHat, 0.25f},
      {44, kHiHat, 0.35f}, {46, kHiHat, 0.5f}, {57, kCrash},   {37, kUser4}, {0, kUser1},  {1, kUser2},
      {2, kUser3},   {3, kUser4},         {62, kUser1},        {64, kUser2}, {70, kUser3}, {52, -1},
      {58, -1},      {38, kSnare},        {0x80 | 36, kKick},  // a data byte with its top bit set
  };
  const std::vector<int> wired{kKick, kSnare, kHiHat, kTom1, kCrash, kUser1, kUser2, kUser3, kUser4};
  Build(wired);
  // Longer than the 960-sample minimum, so each drum has fallen before the next note starts.
  const sample_clock spacing = 2000;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const sample_clock at = 1000 + spacing * i;
    feed->Send(at, NoteOn(cases[i].note));
    feed->Send(at + 10, NoteOff(cases[i].note));
  }
  Run(static_cast<int>(1000 + spacing * cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].note);
    // 100 samples in, the dip is over and the minimum length still holds the trigger up, even
    // though the note-off came after 10.
    const sample_clock at = 1000 + spacing * i + 100;
    // Checks the silent drums too, so a note that struck two drums would fail.
    for (int drum : wired) EXPECT_EQ(TriggerAt(drum, at), drum == cases[i].drum ? 1.0f : 0.0f) << "drum " << drum;
    if (cases[i].drum == kHiHat) {
      EXPECT_FLOAT_EQ(decay->GetSamples().at(at), cases[i].decay);
    }
  }
}

TEST_F(DrumTriggerTest, AUserNoteTakesItsNoteFromADrum) {
  // User1 is set to 38, normally a snare note. The user drum wins that note, while the snare keeps
  // its other one, 40.
  Build({kSnare, kUser1}, kChannel10, 38);
  feed->Send(1000, NoteOn(38));
  feed->Send(3000, NoteOn(40));
  Run(4000);
  EXPECT_EQ(TriggerAt(kUser1, 1100), 1.0f);
  EXPECT_EQ(TriggerAt(kSnare, 1100), 0.0f);
  EXPECT_EQ(TriggerAt(kSnare, 3100), 1.0f) << "40 still reaches the snare";
}

TEST_F(DrumTriggerTest, OnlyNotesOfItsChannelReachWiredDrums) {
  Build({kKick, kHiHat});
  // Voices are handed out from 1 in drum order to wired drums only; an unwired drum has -1. Two
  // drums and voice 0 make the three voices counted below.
  EXPECT_EQ(drums->GetDrumVoice(kKick), 1);
  EXPECT_EQ(drums->GetDrumVoice(kSnare), -1);
  EXPECT_EQ(drums->GetDrumVoice(kHiHat), 2);
  EXPECT_EQ(triggers[kKick]->GetVoiceNumber(), 1);
  EXPECT_EQ(triggers[kHiHat]->GetVoiceNumber(), 2);
  EXPECT_EQ(decay->GetVoiceNumber(), 2);
  EXPECT_EQ(root->GetVoiceCount(), 3);
  feed->Send(1000, NoteOn(36, 100, 10));  // channel 11
  // A controller, a pitch bend and a program change on the right channel: none of them may strike
  // a drum.
  feed->Send(1100, 0xB0 | kChannel10 | 7 << 8 | 100 << 16);
  feed->Send(1200, 0xE0 | kChannel10 | 0 << 8 | 127 << 16);
  feed->Send(1300, 0xC0 | kChannel10 | 5 << 8);
  feed->Send(1400, NoteOn(38));  // the snare is not wired
  Run(3000);
  for (int drum : {kKick, kHiHat}) {
    EXPECT_TRUE(triggers[drum]->GetStates().empty()) << drum;
    for (float sample : triggers[drum]->GetSamples()) ASSERT_EQ(sample, 0.0f) << drum;
  }
  // Covers voice 0 as well, so the unwired snare's note must not be held there either.
  for (int v = 0; v < root->GetVoiceCount(); ++v) EXPECT_FALSE(root->GetVoiceAt(v).IsHeld()) << v;
}

// A channel other than All releases every voice as the engine opens and at each change: the
// drums take it as one note-off each, keeping their minimum length.
TEST_F(DrumTriggerTest, AChannelChangeReleasesTheHeldDrums) {
  // The release made as the engine opens must not swallow a later note, on whichever channel. With
  // no note-off sent, the kick is still high at 2999, far past its minimum.
  for (short channel = 0; channel < 16; ++channel) {
    SCOPED_TRACE(channel);
    NewEngine();
    // The map still points at the probes of the previous engine.
    triggers.clear();
    Build({kKick, kSnare, kHiHat}, channel);
    feed->Send(1000, NoteOn(36, 100, channel));
    Run(3000);
    EXPECT_EQ(TriggerAt(kKick, 2999), 1.0f) << "held";
  }
  struct Case {
    sample_clock change;
    sample_clock falls;
  };
  // The kick starts at 1000 and its minimum ends at 1960. A change at 5000 comes later, so the
  // trigger falls 3 samples after it, at 5003; a change at 1200 comes earlier, so it waits until
  // 1960.
  for (const Case& c : {Case{5000, 5003}, Case{1200, 1960}}) {
    SCOPED_TRACE(c.change);
    NewEngine();
    triggers.clear();
    Build({kKick, kSnare, kHiHat});
    feed->Send(1000, NoteOn(36));
    channel_feed->SetAt(c.change, 10);
    Run(6000);
    EXPECT_EQ(HighSpan(kKick, 0, 6000), std::make_pair(sample_clock{1003}, c.falls - 1));
  }
}

}  // namespace
}  // namespace midi_test
