// "Drum Trigger": a note source for drum kits. Each of its 15 drums has a trigger and a velocity
// output (the hi-hat also a decay voltage); every drum whose outputs are wired plays in a voice
// of its own, so a drum retriggers only itself. No voice pool, no clones.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/smart_output.h"
#include "modules/midi/ug_notesource.h"

class ug_drum_trigger : public ug_notesource {
 public:
  static constexpr int kDrums = 15;
  static constexpr int kNoteIndices = 58;
  static constexpr int kUserNotes = 4;
  enum Plug { kOpenHhDecay = 2, kPedalHhDecay, kCloseHhDecay, kFirstUserNote = 32 };

  ug_drum_trigger();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_drum_trigger>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void Wake(sample_clock time) override;
  void HandleEvent(ug_event& event) override;
  bool HasVoicePool() const override { return false; }
  bool IsDrumTrigger() const override { return true; }
  void AssignDrumVoices() override;

  void GenerateOutputs(int offset, int count) override;
  void HandleMidi(sample_clock time, int message) override;
  void NoteOn(int channel, int note, int velocity) override;
  void NoteOff(int channel, int note, int velocity) override;

  // The note index of a MIDI note (a user note first), or -1 for no drum.
  int MapNote(int note) const;
  // The voice a drum plays in: 1, 2, ... for wired drums, -1 for the others.
  int GetDrumVoice(int drum) const { return drums_[static_cast<std::size_t>(drum)].voice; }

 private:
  struct DrumTriggerRecord {
    int note_index = -1;
    int voice = -1;
    UPlug* trigger = nullptr;
    smart_output velocity{smart_output::kLinear, 4};
    int hold = 0;  // samples the trigger block is still filled
    float value = 0.0f;
    sample_clock start = 0;
    bool struck = false;  // a note-on reached it since the engine opened
  };

  // A UET_DRUM_GATE event for the drum.
  void QueueGate(sample_clock time, int drum, int value);
  void ApplyGate(int drum, int value);
  // Off at the later of 3 samples from now and the end of the drum's minimum length.
  void ReleaseDrum(int drum);
  int DrumOfIndex(int index) const;

  float hh_decay_ = 0.0f;
  int hh_decay_hold_ = 0;
  float* open_decay_ = nullptr;
  float* pedal_decay_ = nullptr;
  float* close_decay_ = nullptr;
  std::array<DrumTriggerRecord, kDrums> drums_{};
  std::array<short, kUserNotes> user_notes_{62, 64, 70, 37};
  sample_clock minimum_length_ = 0;
  std::array<int, kNoteIndices> drum_of_index_{};
  sample_clock last_release_all_ = ~sample_clock{0};
};
