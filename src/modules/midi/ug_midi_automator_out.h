// "MIDI Automator Output": the companion that the "MIDI Automator" document module places beside
// its automator. Control values of the container go out on "MIDI Out" as controller messages on
// the automator's channel: MSB and LSB for controllers 0-31, the number first for NRPN and RPN.
// It runs only when called; a companion without an automator sends nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/midi_automation_output.h"
#include "engine/midi_buffers.h"
#include "engine/ug_base.h"

class ug_midi_automator;

class ug_midi_automator_out : public ug_base, public MidiAutomationOutput {
 public:
  enum Plug { kChannel, kHiddenInput, kMidiOut, kHiddenOutput };
  // Messages one control's value may take (NRPN and RPN: number and value, MSB and LSB).
  static constexpr int kMessagesPerControl = 4;

  ug_midi_automator_out();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_midi_automator_out>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;

  void SendAutomation(sample_clock time, int controller, int nrpn, float value) override;
  // Room for the messages of a send-all on top of the ring's usual size.
  void ReserveForControls(int controls) override;

  // Only a "MIDI Automator" links it.
  void LinkAutomator(ug_base& automator) override;
  ug_midi_automator* GetAutomator() const { return automator_; }

 private:
  void Send(sample_clock time, int channel, int controller, int word);

  ug_midi_automator* automator_ = nullptr;
  midi_output out_;
  sample_clock last_sent_ = 0;
  midi_input hidden_in_;
  short channel_ = 0;
  midi_output hidden_out_;
};
