// The base of the modules that stand for a sound device's outputs ("Sound Out", "Audio Out").
// This system drives no sound device, so nothing is ever sent to one.
#pragma once

#include "engine/ug_base.h"

class ug_soundcard_out_base : public ug_base {
 public:
  // Seconds of sound put out so far.
  virtual double GetOutputTime() { return 0.0; }
  // Ends the output: the engine is asked to stop, where a type asks at all.
  virtual void StopOutput() {}
  virtual void WriteDevice() {}
};
