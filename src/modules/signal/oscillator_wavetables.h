// The band-limited wavetable sets of the oscillators: additive tables of 514 points, each good up
// to the phase increment at which its highest partial would come within 1/6 octave of half the
// sample rate, and the choice of one table of a set for an increment.
//
// A table's content and its increment limits are fractions of a cycle and of 2^32, so they do
// not depend on the sample rate: every set is built once per process, on first use, and is
// never changed or freed before the library unloads. Oscillators of any plug-in instance, at
// any rate, may keep pointers into them for as long as they like.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ulookup.h"

inline constexpr int kWavetablePoints = 514;  // 512 per cycle plus two that continue it

// A table set, ordered from the richest table (index 0) to the fundamental alone (last).
using WavetableSet = std::vector<Uwavetable>;

enum class WavetableKind { kSine, kCosine, kSaw, kTriangle };

// Empties the set and fills it with tables of growing partial counts (each about half an octave
// richer than the one before). With smooth, the partials of each table roll off under a Hamming
// curve, which tames the ripple at the wave's edges.
void BuildWavetableSet(WavetableSet& set, WavetableKind kind, bool smooth);

// The sets of the "Oscillator". The first call in the process seeds the process's random
// generator with the time and builds them; later calls return the same sets.
struct OscillatorWavetableSets {
  WavetableSet SineWavetables;
  WavetableSet SmoothSawWavetables;
  WavetableSet SawWavetables;
  WavetableSet TriangleWavetables;
  // 514 zeros, chosen for increments that even the fundamental alone would alias at.
  Uwavetable SilentWavetable;
};
const OscillatorWavetableSets& GetOscillatorWavetables();

// The cosine table of the phase-distortion oscillator (one table). The first call in the
// process seeds the random generator with the time again and builds it.
const WavetableSet& GetCosineWavetables();

// The table of the set for an increment: the richest whose highIncrement exceeds it (the poorest
// also when the increment equals its highIncrement), or silence above the poorest one's limit.
const Uwavetable& ChooseWavetable(const WavetableSet& set, const Uwavetable& silent,
                                  std::uint32_t increment);

// A table read at a phase (2^32 = one cycle): the top 9 bits pick the point, the next 23 the
// fraction towards the point after it.
inline float ReadWavetable(const float* table, std::uint32_t phase) {
  const std::uint32_t index = phase >> 23;
  const float fraction = static_cast<float>(phase & 0x7FFFFFu) * (1.0f / 8388608.0f);
  return table[index] + (table[index + 1] - table[index]) * fraction;
}
