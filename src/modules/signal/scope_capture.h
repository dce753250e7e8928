// What "Scope" captures, owned by its panel and lent to its engine object: two rows of 104
// samples (sample units), "Signal A" from 0 and "Signal B" from kRowLength, of which the engine
// writes the first kCaptureLength, and the flag of a capture triggered on an input that reported
// itself constant. The audio thread writes and the window thread draws without a lock: relaxed
// atomics, so that a frame may mix two captures but no value tears.
#pragma once

#include <array>
#include <atomic>

struct ScopeCapture {
  static constexpr int kRowLength = 104;
  static constexpr int kCaptureLength = 102;

  std::array<std::atomic<float>, 2 * kRowLength> samples{};
  std::atomic<bool> input_state_error{false};

  float A(int k) const { return samples[static_cast<std::size_t>(k)].load(std::memory_order_relaxed); }
  float B(int k) const { return samples[static_cast<std::size_t>(kRowLength + k)].load(std::memory_order_relaxed); }
};
