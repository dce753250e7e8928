#pragma once
// The process-wide sample rate in Hz: one for every plug-in instance of the process, set by the
// application when the host gives it and read with or without an engine.

#include <atomic>

inline std::atomic<float>& ProcessSampleRate() {
  static std::atomic<float> rate{44100.0f};
  return rate;
}
