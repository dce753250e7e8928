// What "GenProg" records, owned by its panel and lent to its engine object: the spectra of the
// recording under way (the current test) and of the Original, each 100 frames of 256 band
// levels, and the count of finished Clone recordings that the panel is to score. The audio
// thread writes and the window thread paints and scores without a lock: relaxed atomics, so
// that a picture may mix two recordings but no value tears. The count is raised with release
// order once a recording is complete, so the panel that reads it with acquire order scores the
// whole recording.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

struct GenProgSpectra {
  static constexpr int kFrames = 100;
  static constexpr int kBands = 256;
  static constexpr int kValues = kFrames * kBands;

  // The current test from 0, the Original from kValues.
  std::array<std::atomic<float>, 2 * kValues> values{};
  std::atomic<int> clone_recordings{0};

  float Test(int frame, int band) const { return Load(At(frame, band)); }
  float Original(int frame, int band) const { return Load(kValues + At(frame, band)); }
  void SetTest(int frame, int band, float value) { Store(At(frame, band), value); }
  void SetOriginal(int frame, int band, float value) { Store(kValues + At(frame, band), value); }

 private:
  static std::size_t At(int frame, int band) { return static_cast<std::size_t>(frame * kBands + band); }
  float Load(std::size_t index) const { return values[index].load(std::memory_order_relaxed); }
  void Store(std::size_t index, float value) { values[index].store(value, std::memory_order_relaxed); }
};
