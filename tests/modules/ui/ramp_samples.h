// The length of a control's ramp as its output shows it.
#pragma once

#include <cstdint>
#include <vector>

namespace panel_test {

// Samples from the output's first change after `from` until it first equals target, counting
// both ends; -1 when it never changes or never gets there.
inline std::int64_t RampSamples(const std::vector<float>& out, std::size_t from, float target) {
  std::size_t start = from;
  while (start < out.size() && out[start] == out[from - 1]) ++start;
  for (std::size_t i = start; i < out.size(); ++i) {
    if (out[i] == target) return static_cast<std::int64_t>(i - start) + 1;
  }
  return -1;
}

}  // namespace panel_test
