// "Trigger to MIDI": a note-on when the gate rises above 0, with the note and velocity read from
// their inputs at that sample, and a note-off for the same note when it falls, each at the exact
// sample where the gate crosses.
#pragma once

#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"

class ug_cv_midi : public ug_base {
 public:
  enum Plug { kGate, kPitch, kVelocity, kChannel, kMidiData, kFreqScale };
  enum FreqScale { kVoltPerOctave, kVoltPerKilohertz };

  ug_cv_midi();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_cv_midi>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // The note (0..127) for a pitch sample, and the velocity (1..127) for a velocity sample; a value
  // that is not finite, or a pitch log2 cannot take, gives the lowest.
  static int NoteFor(float pitch, int freq_scale);
  static int VelocityFor(float velocity);

 private:
  void EvaluateGate();
  void ScanGate(int offset, int count);

  float* gate_ = nullptr;
  float* pitch_ = nullptr;
  float* velocity_ = nullptr;
  midi_output midi_out_;
  bool gate_on_ = false;
  short channel_ = 0;
  short freq_scale_ = kVoltPerOctave;
  int last_note_ = 0;
  int last_channel_ = 0;  // the note-off goes where its note-on went, whatever Channel did since
};
