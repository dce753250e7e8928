/*
 * Turns drum notes into trigger, velocity and hi-hat decay signals. HandleMidi maps a note to an
 * index and a drum and passes the index, not the note, to the voice list or StartVoice; NoteOn and
 * NoteOff take that index and queue gate events, which ApplyGate turns into trigger levels.
 * GenerateOutputs writes the levels into the output blocks and sleeps once nothing is left to
 * fill. AssignDrumVoices has to run before Open, which builds the index table from the voices it
 * gave out.
 */
#include "modules/midi/ug_drum_trigger.h"

#include <string>

#include "base/utility.h"
#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "engine/usamp_block.h"
#include "engine/voice_list.h"
#include "modules/midi/midi_shared.h"
#include "modules/midi/ug_midi_device.h"
#include "registry/module_class_binding.h"

namespace {

constexpr sample_clock kGateGap = 3;  // samples of trigger 0 that retrigger an envelope
constexpr int kMinimumMs = 20;
// A bit above the 7-bit note range; NoteOff takes a note carrying it as all notes.
constexpr int kAllNotes = 0x8000;
constexpr int kHiHat = 2;
constexpr int kHiHatDecayPlug = 11;

struct DrumLayout {
  const char* name;
  int trigger_plug;  // the Vel output follows it
  // Position in drum_of_index_, so it must stay below kNoteIndices; 0 to 3 are what MapNote
  // returns for the user notes.
  int note_index;
};

// The plug numbers must match the order of declaration in DeclarePlugs: the hi-hat's third output
// moves Cow Bell to 12, and the four user note parameters at 32 to 35 move User3 to 36.
constexpr std::array<DrumLayout, ug_drum_trigger::kDrums> kLayout{{
    {"Kick", 5, 35},   {"Snare", 7, 38},  {"Hi Hat", 9, 42},  {"Cow Bell", 12, 56}, {"Tom1", 14, 45},
    {"Tom2", 16, 47},  {"Tom3", 18, 50},  {"Clap", 20, 39},   {"Crash", 22, 49},    {"Tamb", 24, 54},
    {"Ride", 26, 51},  {"User1", 28, 0},  {"User2", 30, 1},   {"User3", 36, 2},     {"User4", 38, 3},
}};

int GroupSize(int drum) { return drum == kHiHat ? 3 : 2; }

void DeclareDrum(std::vector<InterfaceObject>& declarations, const DrumLayout& drum) {
  declarations.emplace_back(nullptr, std::string(drum.name) + " Trig", DR_OUT, PT_AUDIO, "0", "", 0, "");
  declarations.emplace_back(nullptr, "Vel", DR_OUT, PT_AUDIO, "0", "", 0, "");
  if (drum.trigger_plug == kLayout[kHiHat].trigger_plug) {
    declarations.emplace_back(nullptr, "Hi Hat Decay", DR_OUT, PT_AUDIO, "0", "", 0, "");
  }
}

}  // namespace

ug_drum_trigger::ug_drum_trigger() {
  SetFlags(GetFlags() & ~ug_flags::kPerVoice);
  SetProcessRoutine(&ug_drum_trigger::GenerateOutputs);
  // Filled with -1 because 0 would mean the kick for every index.
  drum_of_index_.fill(-1);
}

void ug_drum_trigger::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&midi_in_, "MIDI In", DR_IN, PT_MIDI, "", "", 0, "");
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 3, "MIDI Channel");
  declarations.emplace_back(nullptr, "Open HH Decay", DR_IN, PT_AUDIO, "5", "", 1,
                            "Three different MIDI notes can trigger a hi-hat, but each one will vary the 'Hi Hat "
                            "Decay' output, which you can connect to an envelope generator",
                            &open_decay_);
  declarations.emplace_back(nullptr, "Pedal HH Decay", DR_IN, PT_AUDIO, "3.5", "", 1, "", &pedal_decay_);
  declarations.emplace_back(nullptr, "Close HH Decay", DR_IN, PT_AUDIO, "2.5", "", 1, "", &close_decay_);
  for (int drum = 0; drum <= 12; ++drum) DeclareDrum(declarations, kLayout[static_cast<std::size_t>(drum)]);
  constexpr const char* kUserNoteHint = "Set this to the MIDI note number of the percussion you want to use";
  for (int user = 0; user < kUserNotes; ++user) {
    const auto slot = static_cast<std::size_t>(user);
    declarations.emplace_back(&user_notes_[slot], "User" + std::to_string(user + 1) + " Note #", DR_PARAMETER,
                              PT_ENUM, std::to_string(user_notes_[slot]), "range 0,127", 0,
                              user % 2 == 0 ? kUserNoteHint : "");
  }
  for (int drum = 13; drum < kDrums; ++drum) DeclareDrum(declarations, kLayout[static_cast<std::size_t>(drum)]);
}

// Numbers the wired drums from 1 and passes each number on to the modules that drum's outputs
// feed. With only Kick and Cow Bell wired they get 1 and 2, and the other drums keep -1.
void ug_drum_trigger::AssignDrumVoices() {
  int counter = 1;
  for (int drum = 0; drum < kDrums; ++drum) {
    const DrumLayout& layout = kLayout[static_cast<std::size_t>(drum)];
    bool wired = false;
    for (int p = layout.trigger_plug; p < layout.trigger_plug + GroupSize(drum); ++p) {
      const UPlug* plug = GetPlug(p);
      if (plug == nullptr) continue;
      for (connector* link : plug->GetConnectors()) {
        ug_base& destination = link->GetDestination().GetOwner();
        // Counts only links that leave this plug for a module with the same parent as this one.
        if (&link->GetSource() != plug || destination.GetParent() != GetParent()) continue;
        destination.PropagateVoiceDownstream(counter);
        wired = true;
      }
    }
    if (wired) drums_[static_cast<std::size_t>(drum)].voice = counter++;
  }
}

void ug_drum_trigger::Open() {
  ug_notesource::Open();
  for (int drum = 0; drum < kDrums; ++drum) {
    const DrumLayout& layout = kLayout[static_cast<std::size_t>(drum)];
    DrumTriggerRecord& record = drums_[static_cast<std::size_t>(drum)];
    record.note_index = layout.note_index;
    record.trigger = GetPlug(layout.trigger_plug);
    record.velocity.Attach(GetPlug(layout.trigger_plug + 1));
    record.hold = GetAudioMaster()->GetSubBlockSize();
    record.struck = false;
  }
  drum_of_index_.fill(-1);
  // Down from the last drum, so that a lower drum wins an index shared with a higher one.
  for (int drum = kDrums - 1; drum >= 0; --drum) {
    const DrumTriggerRecord& record = drums_[static_cast<std::size_t>(drum)];
    // A drum without a voice stays out of the table, so HandleMidi drops its notes.
    if (record.voice > 0) drum_of_index_[static_cast<std::size_t>(record.note_index)] = drum;
  }
  // At 44100 Hz this is 882 samples.
  minimum_length_ = static_cast<sample_clock>(
      MsToSamples(kMinimumMs, static_cast<int>(GetAudioMaster()->GetSampleRate())));
  // All bits set stands for no release yet; 0 would swallow an all-notes-off at clock 0.
  last_release_all_ = ~sample_clock{0};
}

void ug_drum_trigger::Wake(sample_clock time) {
  ug_base::Wake(time);
  for (DrumTriggerRecord& record : drums_) {
    record.velocity.Refresh();
    // A fill still under way starts over at a full sub-block; a finished one stays finished.
    if (record.hold > 0) record.hold = GetAudioMaster()->GetSubBlockSize();
  }
}

// User notes are tested first, so one set to 36 takes that note from the kick, and of two equal
// ones the lower wins. With the default user notes, 62 gives 0, 36 gives 35, 46 gives 42 and 60
// gives -1.
int ug_drum_trigger::MapNote(int note) const {
  for (int user = 0; user < kUserNotes; ++user) {
    if (note == user_notes_[static_cast<std::size_t>(user)]) return user;
  }
  switch (note) {
    case 36: return 35;
    case 40: return 38;
    case 41:
    case 43: return 45;
    case 44:
    case 46: return 42;
    case 48: return 47;
    case 57: return 49;
    default: return note >= 0 && note < kNoteIndices ? note : -1;
  }
}

int ug_drum_trigger::DrumOfIndex(int index) const {
  if (index < 0 || index >= kNoteIndices) return -1;
  return drum_of_index_[static_cast<std::size_t>(index)];
}

void ug_drum_trigger::HandleMidi(sample_clock time, int message) {
  const int kind = MidiStatus(message) & 0xF0;
  if (kind != 0x80 && kind != 0x90) return;
  const int channel = MidiStatus(message) & 0x0F;
  const int note = MidiData1(message);
  const int velocity = MidiData2(message);
  const int index = MapNote(note);
  const int drum = DrumOfIndex(index);
  if (drum < 0 || GetVoiceList() == nullptr) return;
  // By MIDI convention a note-on with velocity 0 is a note-off.
  if (kind == 0x80 || velocity == 0) {
    GetVoiceList()->NoteOff(time, channel, index, velocity);
    return;
  }
  const int voice = drums_[static_cast<std::size_t>(drum)].voice;
  if (voice < 0) return;
  // The raw note picks the decay, as 42, 44 and 46 all map to index 42. Any other note keeps the
  // last voltage, so the decay output isn't rewritten.
  float decay = hh_decay_;
  const int position = GetSamplePosition();
  if (note == 42 && close_decay_ != nullptr) decay = close_decay_[position];
  if (note == 44 && pedal_decay_ != nullptr) decay = pedal_decay_[position];
  if (note == 46 && open_decay_ != nullptr) decay = open_decay_[position];
  const bool decay_changed = decay != hh_decay_;
  if (decay_changed) {
    hh_decay_ = decay;
    hh_decay_hold_ = GetAudioMaster()->GetSubBlockSize();
  }
  StartVoice(time, channel, index, velocity, voice);
  if (decay_changed) SetPlugState(kHiHatDecayPlug, GetSampleClock(), ST_STATIC);
}

// The trigger drops to 0 at once and a queued event raises it 3 samples later, so a drum struck
// while its trigger is high still gives a rising edge. The minimum length is counted from the
// start set here.
void ug_drum_trigger::NoteOn(int channel, int note, int velocity) {
  const int drum = DrumOfIndex(note);
  if (drum < 0) return;
  ug_notesource::NoteOn(channel, note, velocity);
  Resume();
  SetProcessRoutine(&ug_drum_trigger::GenerateOutputs);
  const sample_clock now = GetSampleClock();
  DrumTriggerRecord& record = drums_[static_cast<std::size_t>(drum)];
  record.value = 0.0f;
  if (record.trigger != nullptr) record.trigger->SetState(now, ST_STATIC);
  record.velocity.SetValue(now, static_cast<float>(velocity) / 127.0f);
  record.hold = GetAudioMaster()->GetSubBlockSize();
  record.start = now;
  record.struck = true;
  QueueGate(now + kGateGap, drum, 1);
}

void ug_drum_trigger::NoteOff(int, int note, int) {
  if ((note & kAllNotes) == 0) {
    const int drum = DrumOfIndex(note);
    if (drum >= 0) ReleaseDrum(drum);
    return;
  }
  // Every voice passes the same all-notes-off on; the drums take it once.
  if (GetSampleClock() == last_release_all_) return;
  last_release_all_ = GetSampleClock();
  for (int drum = 0; drum < kDrums; ++drum) {
    if (drums_[static_cast<std::size_t>(drum)].struck) ReleaseDrum(drum);
  }
}

// With a minimum of 882 samples, a drum struck at 1000 and released at 1100 goes off at 1882;
// released at 5000, it goes off at 5003.
void ug_drum_trigger::ReleaseDrum(int drum) {
  const sample_clock earliest = GetSampleClock() + kGateGap;
  const sample_clock end = drums_[static_cast<std::size_t>(drum)].start + minimum_length_;
  QueueGate(earliest > end ? earliest : end, drum, 0);
}

void ug_drum_trigger::QueueGate(sample_clock time, int drum, int value) {
  AddEvent(GetAudioMaster()->NewEvent(time, UET_DRUM_GATE, drum, value), true);
}

void ug_drum_trigger::HandleEvent(ug_event& event) {
  if (event.type == UET_DRUM_GATE) {
    ApplyGate(event.param1, event.param2);
  } else {
    ug_notesource::HandleEvent(event);
  }
}

// With a minimum of 882 samples and a drum struck at 1000 and again at 1500, the off queued for
// 1882 comes before 1500 + 882 = 2382 and is dropped; the second note's release queues its own.
void ug_drum_trigger::ApplyGate(int drum, int value) {
  if (drum < 0 || drum >= kDrums) return;
  SetProcessRoutine(&ug_drum_trigger::GenerateOutputs);
  DrumTriggerRecord& record = drums_[static_cast<std::size_t>(drum)];
  const sample_clock now = GetSampleClock();
  // An off meant for an earlier note (the drum was struck again since) changes nothing.
  if (value != 1 && now < record.start + minimum_length_) return;
  record.value = static_cast<float>(value);
  record.hold = GetAudioMaster()->GetSubBlockSize();
  if (record.trigger != nullptr) record.trigger->SetState(now, ST_STATIC);
}

// A constant level only has to be written for one sub-block; hold counts those samples down, and
// after that the trigger block is left as it is.
void ug_drum_trigger::GenerateOutputs(int offset, int count) {
  bool idle = true;
  for (auto record = drums_.rbegin(); record != drums_.rend(); ++record) {
    if (record->trigger == nullptr) continue;
    record->velocity.Process(offset, count, idle);
    if (record->hold <= 0) continue;
    record->trigger->GetSampleBlock()->FillRange(offset, count, record->value);
    record->hold -= count;
    idle = false;
  }
  if (hh_decay_hold_ > 0) {
    if (UPlug* decay = GetPlug(kHiHatDecayPlug)) decay->GetSampleBlock()->FillRange(offset, count, hh_decay_);
    hh_decay_hold_ -= count;
  } else if (idle) {
    // Reached only when no trigger was filled in this call and the decay fill had already run out;
    // NoteOn and ApplyGate set the generating routine again.
    SetProcessRoutine(&ug_drum_trigger::SleepRoutine);
  }
}

OV_ENGINE_CLASS(ug_drum_trigger);
