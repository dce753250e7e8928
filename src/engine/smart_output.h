// The value holder of a module output that changes rarely. It writes a constant, a linear ramp
// or a smooth ramp into the output's sample block and keeps the output's stream state right:
// ST_STATIC for a step, ST_RUN while a ramp runs, ST_STOP when it ends. So downstream modules
// can treat the output as constant between changes.
//
// Use: construct with the mode and the default ramp length; Attach the output plug when the
// module opens; call SetValue or RampTo when the value changes (at the module's clock), and
// Process from the per-sample routine for every span. The module may sleep once every output
// left the idle flag true. Audio thread only; nothing allocates.
#pragma once

#include "engine/engine_types.h"

class UPlug;

class smart_output {
 public:
  enum ramp_mode : int { kStep = 0, kLinear = 1, kSmooth = 2 };

  smart_output(int mode, int default_ramp_length);

  // Binds the plug; the output is then filled for one sub-block. Without a plug, or with one
  // that has no sample block, the holder writes and announces nothing.
  void Attach(UPlug* plug);
  // RampTo with the default ramp length.
  void SetValue(sample_clock time, float value);
  // Heads for value over length samples (a step for length 0 or less, or in step mode), from
  // the last value written; the length-th sample is exactly value. A value that equals where
  // the output already heads does nothing.
  void RampTo(sample_clock time, float value, int length);
  // Writes count samples from start; clears idle while there is something to write (a ramp, or
  // the sub-block of holding after a change), leaves it alone otherwise.
  void Process(int start, int count, bool& idle);
  // Keeps a running hold going for another sub-block.
  void Refresh();

  // The last value written (during a ramp, the ramp's latest sample).
  float GetValue() const { return value_; }
  bool IsRamping() const { return ramping_; }

 private:
  // Forward differences of the ramp's polynomial: the samples follow a cubic in time.
  struct Ramp {
    float first = 0.0f;
    float second = 0.0f;
    float third = 0.0f;
    float current = 0.0f;
    int remaining = 0;
    float target = 0.0f;
  };

  // Runs the ramp over the span; true when it reached its target in the span.
  bool RunRamp(int start, int count);
  int SubBlockSize() const;

  float value_ = 0.0f;
  UPlug* plug_ = nullptr;
  int default_length_;
  int mode_;
  int countdown_ = 0;
  bool ramping_ = false;
  Ramp ramp_;
};
