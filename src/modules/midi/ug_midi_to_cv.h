// "Midi to CV": a note source whose voices give gate, pitch (1 V per octave, 5 V at note 69),
// velocity and aftertouch, with mono mode, retrigger, legato portamento and smoothed bend.
#pragma once

#include <memory>
#include <vector>

#include "engine/smart_output.h"
#include "modules/midi/ug_notesource.h"

class ug_midi_to_cv : public ug_notesource {
 public:
  enum Plug { kBendRange = 2, kGate, kPitch, kVelocity, kAftertouch, kMonoMode, kRetrigger, kPortamento };

  ug_midi_to_cv();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_midi_to_cv>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void Wake(sample_clock time) override;
  void HandleEvent(ug_event& event) override;

  void GenerateOutputs(int offset, int count) override;
  void HandleMidi(sample_clock time, int message) override;
  void HandleAllReleased() override { last_note_ = -1; }
  void NoteOn(int channel, int note, int velocity) override;
  void NoteOff(int channel, int note, int velocity) override;
  void NoteCut(int channel, int note, int velocity) override;
  void SetAftertouch(float pressure) override;
  void SetPitchBend(float bend) override;

  static float NotePitch(int note) { return 0.5f + static_cast<float>(note - 69) / 120.0f; }

 private:
  // Per-sample rate of a glide from start to target at this voice's "Portamento Time".
  float GlideRate(float start, float target) const;
  void ApplyPendingGate();
  void RunPitch(int offset, int count, bool& awake);

  short bend_range_ = 12;
  int last_note_ = -1;  // no key held
  smart_output gate_{smart_output::kStep, 4};
  smart_output velocity_{smart_output::kSmooth, 8};
  smart_output aftertouch_{smart_output::kLinear, 4};
  float* pitch_ = nullptr;
  float* portamento_ = nullptr;
  float glide_target_ = 0.0f;
  float glide_rate_ = 0.0f;
  float glide_position_ = 0.0f;
  float tracker_target_ = 0.0f;
  float tracker_rate_ = 0.0f;
  float tracker_position_ = 0.0f;
  float bend_position_ = 0.0f;
  float bend_target_ = 0.0f;
  float bend_rate_ = 0.0f;
  float pending_gate_ = 0.0f;
};
