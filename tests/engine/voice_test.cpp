// Voices: the pool cloned from voice 0, the choice of a voice for each note, release, sustain,
// drum voices and program changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/connector.h"
#include "engine/ug_adder.h"
#include "engine/ug_voice_monitor.h"
#include "engine_stand_ins.h"
#include "support/bench_modules.h"
#include "voice_patch.h"

namespace engine_test {
namespace {

constexpr int kChannel = 0;
constexpr int kVelocity = 100;

// Two audio inputs, the second one optionally out of polyphony, and an output.
class Mixer : public ug_base {
 public:
  // Plug indices, so their order must match the order of the declarations in DeclarePlugs.
  enum Plug { kA, kB, kOut };
  explicit Mixer(int b_flags = 0) : b_flags_(b_flags) {}
  // Passes the flags on, so that a copy declares its B input just as this module does.
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Mixer>(b_flags_); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "A", DR_IN, PT_AUDIO, "0", "", 0, "");
    declarations.emplace_back(nullptr, "B", DR_IN, PT_AUDIO, "0", "", b_flags_, "");
    declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "");
  }

 private:
  int b_flags_;
};

// What a meter is: it displays what feeds it, and voice marks stop at it.
class Meter : public SoundOut {
 public:
  // Adds to the flags that SoundOut has set, so the meter remains a voice barrier as well.
  Meter() { SetFlags(GetFlags() | ug_flags::kDisplayOnly); }
};

class VoiceTest : public VoicePatch {
 protected:
  // The last argument, -1, leaves the choice of voice to the container; the answer is the index of
  // the voice chosen.
  int Play(sample_clock time, int note) { return root->NoteOn(time, kChannel, note, kVelocity, -1); }
  // The events of that type, in the order the voices handled them.
  std::vector<NoteEvent> NotesOfType(int type) const {
    std::vector<NoteEvent> found;
    std::copy_if(Notes().begin(), Notes().end(), std::back_inserter(found),
                 [type](const NoteEvent& e) { return e.type == type; });
    return found;
  }
};

TEST_F(VoiceTest, APoolOfSixVoicesClonesThePerVoiceModulesOnly) {
  BuildPatch(6);
  ASSERT_EQ(root->GetVoiceCount(), 6);
  const Voice& first = root->GetVoiceAt(0);
  EXPECT_EQ(first.GetNoteSource(), source);
  for (int v = 1; v < 6; ++v) {
    SCOPED_TRACE(v);
    const Voice& voice = root->GetVoiceAt(v);
    ASSERT_EQ(voice.GetModuleCount(), 3);  // note source, sound, monitor
    int monitors = 0;
    for (int i = 0; i < voice.GetModuleCount(); ++i) {
      const ug_base& clone = voice.GetModule(i);
      EXPECT_TRUE(clone.HasFlag(ug_flags::kClone));
      EXPECT_TRUE(clone.HasFlag(ug_flags::kPerVoice));
      if (const auto* monitor = dynamic_cast<const ug_voice_monitor*>(&clone)) {
        ++monitors;
        // A monitor must watch the voice it was cloned into; one still tied to voice 0 would
        // report the wrong voice.
        EXPECT_EQ(monitor->GetMonitoredVoice(), &voice);
      }
    }
    EXPECT_EQ(monitors, 1);
    ASSERT_NE(voice.GetNoteSource(), nullptr);
    EXPECT_NE(voice.GetNoteSource(), source);
  }
  // Every voice's sound goes into one voice adder in front of the shared output.
  ug_base& adder = out->GetPlug(0)->GetConnectors().front()->GetSource().GetOwner();
  ASSERT_NE(dynamic_cast<ug_adder*>(&adder), nullptr);
  EXPECT_TRUE(adder.HasFlag(ug_flags::kVoiceBarrier));
  // One connector per voice: voice 0 and its five clones.
  EXPECT_EQ(adder.GetPlug(ug_adder::kIn)->GetConnectors().size(), 6u);
  EXPECT_FALSE(out->HasFlag(ug_flags::kPerVoice));
}

TEST_F(VoiceTest, OnlyWhatLiesBetweenTheNoteSourceAndWhatNeedsItIsPerVoice) {
  SetPolyphony(*root, 2);
  auto& notes = Add<TestNoteSource>();
  auto& lfo = Add<ConstantFeed>(0.5f);
  auto& mixer = Add<Mixer>();
  auto& aside = Add<Mixer>(io_flags::kNotPolyphonic);  // fed by the note source on a plain input
  auto& shared = Add<SoundOut>();
  Connect(notes, 0, mixer, Mixer::kA);
  Connect(lfo, 0, mixer, Mixer::kB);
  Connect(mixer, Mixer::kOut, shared, 0);
  // The note source feeds this module too, but through an input flagged as not polyphonic, which
  // keeps the module out of the voices.
  Connect(notes, 0, aside, Mixer::kB);
  FinishBuild();

  EXPECT_TRUE(mixer.HasFlag(ug_flags::kPerVoice));
  // The lfo feeds a per-voice module without being fed by the note source, so one instance serves
  // both voices.
  EXPECT_FALSE(lfo.HasFlag(ug_flags::kPerVoice));
  EXPECT_FALSE(aside.HasFlag(ug_flags::kPerVoice));
  EXPECT_FALSE(shared.HasFlag(ug_flags::kPerVoice));
  // The clone of the mixer reads the shared source and its own voice's note source.
  const Voice& second = root->GetVoiceAt(1);
  const ug_base* clone = nullptr;
  for (int i = 0; i < second.GetModuleCount(); ++i) {
    if (dynamic_cast<const Mixer*>(&second.GetModule(i)) != nullptr) clone = &second.GetModule(i);
  }
  ASSERT_NE(clone, nullptr);
  // A link between two per-voice modules is remade inside the clone's voice, while the link to the
  // shared lfo below still leads to the original.
  EXPECT_EQ(&clone->GetPlug(Mixer::kA)->GetConnectors().front()->GetSource().GetOwner(), second.GetNoteSource());
  EXPECT_EQ(&clone->GetPlug(Mixer::kB)->GetConnectors().front()->GetSource().GetOwner(), &lfo);
}

TEST_F(VoiceTest, APerVoiceContainerIsClonedWithItsVoiceZero) {
  SetPolyphony(*root, 2);
  auto& notes = Add<TestNoteSource>();
  auto& inner = Add<ug_container>();
  // Wall plugs whose inside is not connected keep their outside connections.
  UPlug& wall_in = inner.AddPlug(std::make_unique<UPlug>(inner, DR_IN, PT_AUDIO));
  UPlug& wall_out = inner.AddPlug(std::make_unique<UPlug>(inner, DR_OUT, PT_AUDIO));
  // This output is added by hand rather than declared by a module, so the test creates its buffer
  // itself.
  wall_out.CreateBuffer();
  auto& after = Add<Follower>();
  ug_base::Connect(*notes.GetPlug(0), wall_in);
  ug_base::Connect(wall_out, *after.GetPlug(0));
  ug_base::Connect(*after.GetPlug(1), *Add<SoundOut>().GetPlug(0));
  auto& inside = AddTo<Follower>(inner);
  // Nothing feeds this module, so no mark can reach it along a connection; the test sets it, and
  // the container around it is expected to become per-voice too.
  inside.SetPerVoice(true);
  FinishBuild();

  ASSERT_TRUE(inner.HasFlag(ug_flags::kPerVoice));
  const Voice& second = root->GetVoiceAt(1);
  ug_container* clone = nullptr;
  for (int i = 0; i < second.GetModuleCount(); ++i) {
    if (auto* found = dynamic_cast<ug_container*>(&second.GetModule(i))) clone = found;
  }
  ASSERT_NE(clone, nullptr);
  // The cloned container belongs to the root, but its content must belong to the clone, as checked
  // below, and not to the container it was copied from.
  EXPECT_EQ(clone->GetParent(), root.get());
  ASSERT_EQ(clone->GetVoiceAt(0).GetModuleCount(), 1);
  const ug_base& inside_clone = clone->GetVoiceAt(0).GetModule(0);
  EXPECT_NE(&inside_clone, &inside);
  EXPECT_EQ(inside_clone.GetParent(), clone);
  EXPECT_EQ(&clone->GetPlug(wall_in.GetIndex())->GetConnectors().front()->GetSource().GetOwner(),
            second.GetNoteSource());
  Start();
  Run(kHostBlock);
  // Opening has to reach down into a cloned container, not just the modules that lie directly in
  // the voice.
  EXPECT_TRUE(inside_clone.HasFlag(ug_flags::kOpen));
}

// Deep enough to exhaust the stack were the walks recursive, and sorted to orders above 99999.
TEST_F(VoiceTest, AVeryLongPerVoiceChainBuilds) {
  constexpr int kLength = 30000;
  SetPolyphony(*root, 1);
  // Holds the output at the end of the chain so far; each new Follower is fed from it and then
  // replaces it.
  UPlug* previous = Add<TestNoteSource>().GetPlug(0);
  std::vector<Follower*> chain;
  for (int i = 0; i < kLength; ++i) {
    chain.push_back(&Add<Follower>());
    ug_base::Connect(*previous, *chain.back()->GetPlug(0));
    previous = chain.back()->GetPlug(1);
  }
  ug_base::Connect(*previous, *Add<SoundOut>().GetPlug(0));
  ASSERT_NO_THROW(FinishBuild());
  EXPECT_TRUE(chain.front()->HasFlag(ug_flags::kPerVoice));
  EXPECT_TRUE(chain.back()->HasFlag(ug_flags::kPerVoice));
  EXPECT_GT(chain.front()->GetSortOrder(), 99999);
}

TEST_F(VoiceTest, AVoiceSeenOnlyOnADisplayGetsNoMonitor) {
  auto& notes = Add<TestNoteSource>();
  auto& sound = Add<DecayVoice>();
  auto& meter = Add<Meter>();
  Connect(notes, 0, sound, DecayVoice::kGate);
  Connect(sound, DecayVoice::kOut, meter, 0);
  FinishBuild();
  const ug_base& adder = meter.GetPlug(0)->GetConnectors().front()->GetSource().GetOwner();
  // The adder put in front of a meter takes over the display-only mark, so it does not count as a
  // listener that would call for a monitor.
  EXPECT_TRUE(adder.HasFlag(ug_flags::kDisplayOnly));
  const Voice& first = root->GetVoiceAt(0);
  for (int i = 0; i < first.GetModuleCount(); ++i) {
    EXPECT_EQ(dynamic_cast<const ug_voice_monitor*>(&first.GetModule(i)), nullptr);
  }
}

TEST_F(VoiceTest, NotesTakeFreeVoicesThenTheEarliestReleasedHighestIndexFirst) {
  BuildPatch(3);
  Start();
  EXPECT_EQ(Play(1, 60), 0);
  EXPECT_EQ(Play(2, 62), 2);
  // The first note took voice 0; from there free voices go from the highest index down, so 62 got
  // voice 2 and 64 gets voice 1.
  EXPECT_EQ(Play(3, 64), 1);
  EXPECT_EQ(root->NoteOff(10, kChannel, 62, 0), 2);
  EXPECT_EQ(root->NoteOff(10, kChannel, 64, 0), 1);
  // Voices 2 and 1 were both released at 10. The tie goes to the higher index, so 65 takes voice 2
  // and 67 is left with voice 1.
  EXPECT_EQ(Play(20, 65), 2);
  EXPECT_EQ(Play(21, 67), 1);
  Run(kHostBlock);
  const std::vector<NoteEvent> starts = NotesOfType(UET_NOTE_ON);
  ASSERT_EQ(starts.size(), 5u);
  // Voice 2 started twice, for 62 and for 65.
  EXPECT_EQ(std::count_if(starts.begin(), starts.end(), [](const NoteEvent& e) { return e.voice == 2; }), 2);
  const std::vector<NoteEvent> releases = NotesOfType(UET_NOTE_OFF);
  ASSERT_EQ(releases.size(), 2u);
  EXPECT_EQ(releases[0].velocity, 0);  // the velocity of a release is not passed on
}

// Voice 0 is taken at once only while it has never played: a held note 0 is a note like any other.
TEST_F(VoiceTest, AHeldNoteZeroKeepsVoiceZero) {
  BuildPatch(3);
  Start();
  EXPECT_EQ(Play(1, 0), 0);
  EXPECT_EQ(Play(2, 62), 2);
  // Note 0 must be found as a held note like any other; the answer is the voice that played it.
  EXPECT_EQ(root->NoteOff(3, kChannel, 0, 0), 0);
  Run(kHostBlock);
  EXPECT_EQ(NotesOfType(UET_NOTE_ON).size(), 2u);
  EXPECT_TRUE(NotesOfType(UET_NOTE_CUT).empty());
}

TEST_F(VoiceTest, ASeventhHeldNoteOverSixVoicesStealsTheOldestStart) {
  BuildPatch(6);
  Start();
  const int notes[] = {60, 62, 64, 65, 67, 69};
  // Starts lie one sample apart, so there is one oldest voice at a time. The notes land on voices
  // 0, 5, 4, 3, 2 and 1, with start times 1 to 6.
  for (int i = 0; i < 6; ++i) Play(static_cast<sample_clock>(i + 1), notes[i]);
  EXPECT_EQ(Play(7, 71), 0);  // voice 0 started at 1
  EXPECT_EQ(Play(8, 72), 5);  // then voice 5 (2)
  Run(kHostBlock);
  // Stealing sends the new note straight to the voice; a cut event belongs to the same note struck
  // again, as in the next test.
  EXPECT_TRUE(NotesOfType(UET_NOTE_CUT).empty());
}

TEST_F(VoiceTest, AReleasedNoteStruckAgainIsCutFirst) {
  BuildPatch(3);
  Start();
  Play(1, 60);
  root->NoteOff(5, kChannel, 60, 0);
  // Voice 0 still sounds the released 60, so it is cut at 9 while the new note starts on a free
  // voice.
  EXPECT_EQ(Play(9, 60), 2);  // the cut voice was released last
  Run(kHostBlock);
  const std::vector<NoteEvent> cuts = NotesOfType(UET_NOTE_CUT);
  ASSERT_EQ(cuts.size(), 1u);
  // The cut carries the time of the new strike, 9, and a velocity of 64 rather than the 100 that
  // was played.
  EXPECT_EQ(cuts[0], (NoteEvent{0, UET_NOTE_CUT, 9, kChannel, 60, 64}));
  EXPECT_TRUE(root->GetVoiceAt(0).IsCut());
}

TEST_F(VoiceTest, AllNotesOffReleasesEveryVoice) {
  BuildPatch(3);
  Start();
  for (int note : {60, 62, 64}) Play(1, note);
  // The value 0x8000 in place of a note addresses all voices at once, whatever they play.
  EXPECT_EQ(root->NoteOff(4, kChannel, 0x8000, 0), 0);
  Run(kHostBlock);
  const std::vector<NoteEvent> releases = NotesOfType(UET_NOTE_OFF);
  ASSERT_EQ(releases.size(), 3u);
  // The events carry 0x8000 and not 60, 62 or 64, so a module that compares notes must expect this
  // value.
  for (const NoteEvent& release : releases) EXPECT_EQ(release.note, 0x8000);
  for (int v = 0; v < 3; ++v) EXPECT_EQ(root->GetVoiceAt(v).GetReleaseTime(), 4u);
}

TEST_F(VoiceTest, ThePedalHoldsANoteUntilItIsReleasedOnItsChannel) {
  BuildPatch(3);
  Start();
  Play(1, 60);
  EXPECT_EQ(root->SustainNote(kChannel, 60), 0);
  // The key comes up while the pedal holds the note: no voice is released, hence -1.
  EXPECT_EQ(root->NoteOff(3, kChannel, 60, 0), -1);
  // The pedal of another channel must leave the note alone.
  root->ReleaseSustained(5, kChannel + 1);
  EXPECT_TRUE(root->GetVoiceAt(0).IsHeld());
  root->ReleaseSustained(8, kChannel);
  // The release counts from the pedal at 8, not from the key at 3. Voices are reused in the order
  // of these times.
  EXPECT_EQ(root->GetVoiceAt(0).GetReleaseTime(), 8u);
  EXPECT_FALSE(root->GetVoiceAt(0).IsPedalHeld());
  Run(kHostBlock);
  const std::vector<NoteEvent> releases = NotesOfType(UET_NOTE_OFF);
  // The key coming up at 3 sent no event of its own, so the pedal's release is the single one.
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].time, 8u);
}

TEST_F(VoiceTest, AForgottenNoteLeavesVoiceZeroToTheNextNote) {
  BuildPatch(3);
  Start();
  Play(1, 60);
  // Answers the voice whose note source this is. Without this call the next note would take
  // another free voice, since 60 was not released.
  EXPECT_EQ(root->ForgetNote(*source), 0);
  EXPECT_EQ(Play(2, 62), 0);
  // The output is no voice's note source, so there is nothing to forget.
  EXPECT_EQ(root->ForgetNote(*out), -1);
}

TEST_F(VoiceTest, AVoiceIsAddedWhileItPlaysWhenTheLimitRises) {
  BuildPatch(2);
  Start();
  Play(1, 60);
  Play(2, 62);
  SetPolyphony(*root, 3);
  // Both voices are held, yet no note is stolen: the raised limit lets the pool grow and the note
  // gets the new voice 2.
  EXPECT_EQ(Play(100, 64), 2);
  ASSERT_EQ(root->GetVoiceCount(), 3);
  const Voice& added = root->GetVoiceAt(2);
  // Start ran before this voice existed, so the voice and its modules have to be opened as it is
  // added.
  EXPECT_TRUE(added.IsOpen());
  for (int i = 0; i < added.GetModuleCount(); ++i) EXPECT_TRUE(added.GetModule(i).HasFlag(ug_flags::kOpen));
  Run(3 * kHostBlock);
  // Three held voices of 1.0 each, summed by the voice adder.
  EXPECT_EQ(out->samples.at(99), 2.0f);
  // The third note starts at 100, so sample 99 above still holds two voices and the last sample
  // holds three.
  EXPECT_EQ(out->samples.back(), 3.0f);
}

TEST_F(VoiceTest, ASecondNoteSourceInOneVoiceIsReportedAndStopsTheEngine) {
  TestNoteSource& first = Add<TestNoteSource>();
  Add<TestNoteSource>();
  // The note source added first keeps its place; the second does not replace it. No FinishBuild is
  // needed, as the check is made while modules are added.
  EXPECT_EQ(root->GetVoiceAt(0).GetNoteSource(), &first);
  ASSERT_EQ(app.messages.size(), 1u);
  EXPECT_EQ(app.messages[0],
            "engine_test::TestNoteSource : You have several 'MidiToCv', 'Soundfont Player', or 'Drum "
            "Trigger' modules together. Put each in it's own container.");
  EXPECT_TRUE(master.IsStopRequested());
}

TEST_F(VoiceTest, EachWiredDrumGetsAVoiceOfItsOwn) {
  auto& drums = Add<TestDrumTrigger>();
  auto& first = Add<DecayVoice>();
  auto& second = Add<DecayVoice>();
  auto& shared = Add<SoundOut>();
  Connect(drums, 0, first, DecayVoice::kGate);
  Connect(drums, 1, second, DecayVoice::kGate);
  Connect(first, DecayVoice::kOut, shared, 0);
  Connect(second, DecayVoice::kOut, shared, 0);
  FinishBuild();

  // Voice 0 and one voice for each of the two drums, with no polyphony set.
  ASSERT_EQ(root->GetVoiceCount(), 3);
  for (int v = 1; v <= 2; ++v) {
    SCOPED_TRACE(v);
    const Voice& voice = root->GetVoiceAt(v);
    // Both drum voices share the one trigger, unlike cloned voices, which have a note source of
    // their own.
    EXPECT_EQ(voice.GetNoteSource(), &drums);
    // The voice's note is the drum's number, counted from 1 by AssignDrumVoices.
    EXPECT_EQ(voice.GetNote(), v);
    ASSERT_EQ(voice.GetModuleCount(), 2);  // the drum's sound and the voice's monitor
    EXPECT_EQ(&voice.GetModule(1), v == 1 ? &first : &second);
    EXPECT_TRUE(voice.GetModule(1).HasFlag(ug_flags::kPerVoice));
    EXPECT_NE(dynamic_cast<const ug_voice_monitor*>(&voice.GetModule(0)), nullptr);
  }
  EXPECT_FALSE(shared.HasFlag(ug_flags::kPerVoice));
  Start();
  // A voice is asked for by number here, so the usual choice among free voices is skipped.
  EXPECT_EQ(root->NoteOn(3, 9, 36, kVelocity, 2), 2);
  EXPECT_EQ(root->NoteOn(3, 9, 38, kVelocity, 7), 0);  // beyond the last voice
}

TEST_F(VoiceTest, AProgramChangeReachesTheModulesThatItTargets) {
  auto& targeted = Add<Recorder>();
  auto& other = Add<Recorder>();
  // Set before the build; the other recorder gets no target and serves as the control.
  targeted.SetProgramChangeTarget(root.get());
  FinishBuild();
  Start();
  // The engine runs a block first, so the change is sent to modules already at work.
  Run(kHostBlock);
  root->SendProgramChange(*root, 5);
  Run(2 * kHostBlock);
  // Compares the program number as well as the type, so a program change with another number would
  // not be counted.
  const auto changes = [](const Recorder& recorder) {
    return std::count_if(recorder.handled.begin(), recorder.handled.end(),
                         [](const Recorder::Handled& h) { return h.type == UET_PROG_CHANGE && h.param1 == 5; });
  };
  EXPECT_EQ(changes(targeted), 1);
  EXPECT_EQ(changes(other), 0);
}

}  // namespace
}  // namespace engine_test
