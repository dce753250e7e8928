// The engine half that sends a container's control values out as MIDI controller messages
// (the output companion of the container's MIDI automator).
#pragma once

#include "engine/engine_types.h"

class ug_base;

class MidiAutomationOutput {
 public:
  // A normalised value (0..1) of the controller (99 and 101: the NRPN or RPN number in nrpn).
  virtual void SendAutomation(sample_clock time, int controller, int nrpn, float value) = 0;
  // Window thread, while the engine is built: that many controls are linked to the output, and a
  // send-all writes all their messages at once.
  virtual void ReserveForControls(int /*controls*/) {}
  // Window thread, while the engine is built: the automator whose channel the output sends on.
  virtual void LinkAutomator(ug_base& /*automator*/) {}

 protected:
  ~MidiAutomationOutput() = default;
};
