// The voices of a container and the choice of a voice for each note: voice 0 holds the
// container's modules; a voice-pool note source gets polyphony limit - 1 clones of it when the
// engine is built, and further ones while it plays when the limit rises. Note operations run on
// the audio thread; a voice added to play a note is the one allocation made there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine_types.h"
#include "engine/voice.h"

class EngineContainer;
class OvAudioMaster;
class ug_base;
class ug_container;

class VoiceList {
 public:
  static constexpr short kInitialPolyphony = 8;
  // The "Polyphony" plug's range; a stored value outside it is held to it.
  static constexpr int kMinPolyphony = 1;
  static constexpr int kMaxPolyphony = 200;

  explicit VoiceList(ug_container& container);
  VoiceList(const VoiceList&) = delete;
  VoiceList& operator=(const VoiceList&) = delete;

  // To the last voice.
  ug_base& AddModule(std::unique_ptr<ug_base> module);
  // Analyses polyphony on voice 0; for a drum trigger, moves each drum's modules to its voice.
  void AssignVoices();
  // Sorts every voice's modules (child containers too) and clones the voice pool.
  void CreateVoices();
  // A voice built from voice 0 and opened; answers its index.
  int AddVoice();
  void Open(OvAudioMaster& master);
  void Close();

  // voice >= 0 asks for that voice (one beyond the last means voice 0); -1 lets the list choose.
  // Answers the index of the voice started. detail rides on the note-on event for the voice's
  // note source (what the note's channel was at its frame).
  int NoteOn(sample_clock time, int channel, int note, int velocity, int voice, std::uint64_t detail = 0);
  // A note with bit 0x8000 releases every voice (answers 0); otherwise the held voice of the note
  // (its index, or -1 when none).
  int NoteOff(sample_clock time, int channel, int note, int velocity);
  // The sustain pedal holds the note's voice instead of releasing it; its index or -1.
  int SustainNote(int channel, int note);
  void ReleaseSustained(sample_clock time, int channel);
  // The voice driven by that note source is free for voice 0's first-note rule; its index or -1.
  int ForgetNote(const ug_base& note_source);
  void SendProgramChange(const EngineContainer& container, int program);

  Voice& GetVoiceAt(int index) const;  // std::invalid_argument outside the voices
  int GetVoiceCount() const { return static_cast<int>(voices_.size()); }
  // The limit in its range.
  int GetPolyphonyLimit() const;

 protected:
  ~VoiceList();
  void DeleteVoices();

  short polyphony_limit_ = kInitialPolyphony;  // the "Polyphony" plug's variable

 private:
  Voice& AppendVoice();
  // Scanning from the last voice: the one held for that note and not held by the pedal.
  Voice* FindHeldVoice(int channel, int note) const;
  Voice& ChooseVoice(sample_clock time, int channel, int note);

  ug_container& container_;
  std::vector<std::unique_ptr<Voice>> voices_;
};
