// Pitch voltages to 32-bit phase increments (2^32 = one cycle per sample), shared by the
// oscillators. 1 V per octave reads "osc pitch lookup", one octave of increments (5 V + 3 to
// 5 V + 4 octaves, 3520 to 7040 Hz) in 514 points that the octave of the voltage then shifts.
#pragma once

#include <immintrin.h>

#include <climits>
#include <cmath>
#include <cstdint>

class ug_base;
class ULookup_Integer;

inline constexpr const char* kPitchTableName = "osc pitch lookup";

// The sample rate as the tables know it: truncated to an integer (0 for rates that make no sense).
int TruncatedSampleRate(float sample_rate);

// Entry i holds the increment of 440 Hz * 2^(3 + i/512) at the rate, rounded; entries are the
// increment's 32 bits (an increment above 2^31 reads negative as a signed entry).
void FillPitchTable(ULookup_Integer& table, int sample_rate);

// "osc pitch lookup" of the module's application for its engine's sample rate, filled when not
// ready. Call while the module opens.
const std::int32_t* BuildPitchTable(ug_base& module);

// 1 V per octave, 5 V = 440 Hz; the sample holds volts / 10. Pitches below about -23 V give 0;
// the increment saturates at 2^32 - 1. Integer arithmetic on the table; inline, since streaming
// pitch converts every sample.
inline std::uint32_t OctavePitchToIncrement(float pitch, const std::int32_t* pitch_table) {
  // Volts in 32.32 fixed point: the octave above, the fraction below. 10 x 2^32 has three
  // significant bits, so the product of a float with it is exact in a double. Beyond +-64 V
  // every increment is 0 or saturated; clamping keeps the fixed-point split exact. The clamps
  // are the SSE minimum and maximum (a NaN takes the lower limit), and the rounding is llrint's
  // instruction, inline (the library call would keep the converting loops from inlining).
  constexpr double kLimit = 64.0 * 4294967296.0;
  const __m128d product = _mm_set_sd(static_cast<double>(pitch) * (10.0 * 4294967296.0));
  const __m128d clamped = _mm_min_sd(_mm_max_sd(product, _mm_set_sd(-kLimit)), _mm_set_sd(kLimit));
  const std::int64_t fixed = _mm_cvtsd_si64(clamped);
  const std::int64_t octave = fixed >> 32;
  const auto fraction = static_cast<std::uint32_t>(fixed);
  const std::uint32_t index = fraction >> 23;
  const std::int64_t weight = fraction & 0x7FFFFF;
  const std::int64_t low = static_cast<std::uint32_t>(pitch_table[index]);
  const std::int64_t high = static_cast<std::uint32_t>(pitch_table[index + 1]);
  const auto value = static_cast<std::uint64_t>(low + ((weight * (high - low)) >> 23));
  // The table holds the octave from 8 V up to 9 V.
  const std::int64_t shift = 8 - octave;
  if (shift >= 32) return 0;
  if (shift >= 0) return static_cast<std::uint32_t>(value >> shift);
  if (shift < -8) return UINT32_MAX;
  const std::uint64_t raised = value << -shift;
  return raised > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(raised);
}

// 1 V per kHz, clamped to 0 .. half the sample rate.
std::uint32_t KilohertzPitchToIncrement(float pitch, float sample_rate);
