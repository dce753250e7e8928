// The 8-tap read of the shared "Sine-C Interpolation" table that the sample players share: the
// phase's top 5 bits choose a row, its low 19 bits blend that row with the next. The taps may be
// 16-bit samples or floats, one channel of interleaved frames apart by the stride.
#pragma once

#include <cstdint>

#include "engine/sinc_table.h"

inline constexpr int kSincBlendBits = 19;
inline constexpr std::uint32_t kSincBlendMask = (1u << kSincBlendBits) - 1;

// The weighted sum of taps[0], taps[stride], ... taps[7 * stride] (s(-3) .. s(4)), blended
// between the two rows: 2^19 times the interpolated value, which callers scale.
template <class Tap>
double SincBlend(const Tap* taps, int stride, const float* table, std::uint32_t phase) {
  const float* low = table + (phase >> kSincBlendBits) * kSincTaps;
  const float* high = low + kSincTaps;
  double a = 0.0;
  double b = 0.0;
  for (int i = 0; i < kSincTaps; ++i) {
    const double tap = static_cast<double>(taps[i * stride]);
    a += tap * static_cast<double>(low[i]);
    b += tap * static_cast<double>(high[i]);
  }
  const double w = phase & kSincBlendMask;
  return a * (static_cast<double>(1u << kSincBlendBits) - w) + b * w;
}
