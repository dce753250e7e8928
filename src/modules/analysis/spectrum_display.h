#pragma once
// What "Freq Analyser" shows, owned by its panel and lent to its engine object: the linear
// spectrum (the engine writes the first kLinearShown of kLinearLength values) and the one on a
// logarithmic frequency axis, in dB, all -100 until the first analysis. The audio thread writes
// and the window thread draws without a lock: relaxed atomics, so that a frame may mix two
// analyses but no value tears.

#include <array>
#include <atomic>
#include <cstddef>

struct SpectrumDisplay {
  static constexpr int kLinearLength = 1024;
  static constexpr int kLinearShown = 512;
  static constexpr int kLogPoints = 528;
  static constexpr float kStart = -100.0f;

  SpectrumDisplay() {
    for (auto& value : linear) value.store(kStart, std::memory_order_relaxed);
    for (auto& value : log) value.store(kStart, std::memory_order_relaxed);
  }

  float Linear(int i) const { return linear[static_cast<std::size_t>(i)].load(std::memory_order_relaxed); }
  float Log(int i) const { return log[static_cast<std::size_t>(i)].load(std::memory_order_relaxed); }

  std::array<std::atomic<float>, kLinearLength> linear;
  std::array<std::atomic<float>, kLogPoints> log;
};
