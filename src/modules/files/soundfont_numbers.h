// Conversions of the SoundFont modules from signal values to integers, without undefined
// behaviour: NaN gives the low bound and values outside the range are held at its ends.
#pragma once

#include <cmath>
#include <cstdint>

template <class Integer>
Integer ClampToInteger(double value, Integer low, Integer high) {
  if (!(value > static_cast<double>(low))) return low;
  if (value >= static_cast<double>(high)) return high;
  return static_cast<Integer>(value);
}

// 8.24 fixed-point step of a playback ratio, truncated toward zero.
inline std::uint32_t RatioToStep(double ratio) {
  return ClampToInteger<std::uint32_t>(ratio * 16777216.0, 0, UINT32_MAX);
}
