/*
 * Keeps one control value in an atomic and hands it to a linear smoother that writes the output.
 * Storing a value does not move the output: that takes a call of Start, then Process for each
 * span.
 */
#include "modules/ui/control_ramp.h"

#include <cmath>

#include "platform/os/numbers.h"

namespace {

constexpr int kRampsPerSecond = 32;

}  // namespace

int ControlRamp::LongRamp(float sample_rate) { return static_cast<int>(sample_rate) / kRampsPerSecond; }

void ControlRamp::Attach(UPlug* output, sample_clock time) {
  output_.Attach(output);
  output_.RampTo(time, GetValue(), 0);
}

bool ControlRamp::SetValue(float value) {
  if (!std::isfinite(value)) return false;
  value_.store(value, std::memory_order_relaxed);
  return true;
}

// The limits are in volts and the stored value in tenths: lo 0, hi 10 and normalised 0.5 make 5
// volts, kept as 0.5.
bool ControlRamp::SetNormalised(float lo, float hi, float normalised) {
  const float value = (lo + (hi - lo) * normalised) * 0.1f;
  return value != GetValue() && SetValue(value);
}

bool ControlRamp::Process(int offset, int count) {
  bool idle = true;
  output_.Process(offset, count, idle);
  return idle;
}

std::string ControlRamp::TextOf(float value) { return platform::os::FormatFixed(value * 10.0f, 3); }

float ControlRamp::GetNormalised(float lo, float hi) const {
  const float range = hi - lo;
  if (range == 0.0f) return 0.0f;
  const float normalised = (GetValue() * 10.0f - lo) / range;
  return normalised >= 0.0f ? normalised : 0.0f;
}
