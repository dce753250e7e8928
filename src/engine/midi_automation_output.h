// The engine half that sends a container's control values out as MIDI controller messages
// (the output companion of the container's MIDI automator).
#pragma once

#include "engine/engine_types.h"

class MidiAutomationOutput {
 public:
  // A normalised value (0..1) of the controller (99 and 101: the NRPN or RPN number in nrpn).
  virtual void SendAutomation(sample_clock time, int controller, int nrpn, float value) = 0;

 protected:
  ~MidiAutomationOutput() = default;
};
