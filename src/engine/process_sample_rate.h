#pragma once
// The process-wide sample rate in Hz: the rate the host gave the instance resumed last, for code
// that belongs to no instance. Each instance's engine runs at its application's own rate.

#include <atomic>

inline std::atomic<float>& ProcessSampleRate() {
  static std::atomic<float> rate{44100.0f};
  return rate;
}
