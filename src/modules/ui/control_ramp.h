// The output of the engine halves that put a control's voltage on an output ("Slider", "Patch
// Parameter - Voltage"): the value in engine units (1.0 = 10 V), which the panel's refresh reads
// on the window thread, ramped onto the output by a linear smoother. A value that is not finite
// is refused, so the output keeps its last value.
#pragma once

#include <atomic>
#include <string>

#include "engine/engine_types.h"
#include "engine/smart_output.h"

class UPlug;

class ControlRamp {
 public:
  // A 32nd of a second: the rate truncated to whole samples, divided by 32.
  static int LongRamp(float sample_rate);

  // At open; the output then holds the current value.
  void Attach(UPlug* output, sample_clock time);
  // False for a value that is not finite, which changes nothing.
  bool SetValue(float value);
  // lo + (hi - lo) x volts; false when that is the value already or is not finite.
  bool SetNormalised(float lo, float hi, float normalised);
  float GetValue() const { return value_.load(std::memory_order_relaxed); }
  // Heads for the value over length samples; 0 steps.
  void Start(sample_clock time, int length) { output_.RampTo(time, GetValue(), length); }
  // Writes the span; true once nothing is left to write (the module may sleep).
  bool Process(int offset, int count);
  // Keeps a running hold going (the module woke).
  void Refresh() { output_.Refresh(); }

  // The value in volts, three decimals.
  std::string GetValueText() const { return TextOf(GetValue()); }
  // That text of a value in engine units.
  static std::string TextOf(float value);
  // Over lo..hi volts: below 0 (or not a number) is 0, above 1 is kept; an empty range gives 0.
  float GetNormalised(float lo, float hi) const;

 private:
  std::atomic<float> value_{0.0f};
  smart_output output_{smart_output::kLinear, 4};
};
