// What the voices ask of a voice-driving note source ("Midi to CV", "Soundfont Player", "Drum
// Trigger"). The note source's engine class derives this beside ug_base; a module that does is
// the note source of the voice it joins.
#pragma once

class ug_base;

class VoiceDrivingSource {
 public:
  // True when the source plays from a pool of voices cloned from voice 0 when the engine is built
  // (the container then gets voice adders and polyphony limit - 1 further voices).
  virtual bool HasVoicePool() const = 0;
  // A drum trigger gives each wired output group a voice of its own instead of a pool.
  virtual bool IsDrumTrigger() const { return false; }
  // Drum trigger: numbers its wired output groups 1, 2, ... and spreads each number downstream
  // (ug_base::PropagateVoiceDownstream).
  virtual void AssignDrumVoices() {}
  // Envelopes of the voice call this as they open, so that the cut of a stolen or retriggered
  // voice reaches them (UET_NOTE_CUT).
  virtual void RegisterEnvelope(ug_base& envelope) { static_cast<void>(envelope); }

 protected:
  ~VoiceDrivingSource() = default;
};
