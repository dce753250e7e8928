// The band-limited wavetable sets of the oscillators: additive tables of 514 points, each good up
// to the phase increment at which its highest partial would come within 1/6 octave of half the
// sample rate, and the choice of one table of a set for an increment.
//
// A table's content and its increment limits are fractions of a cycle and of 2^32, so they do
// not depend on the sample rate: every set is built once per process, on first use, and is
// never changed or freed before the library unloads. Oscillators of any plug-in instance, at
// any rate, may keep pointers into them for as long as they like.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <vector>

#include "engine/block_loops.h"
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

// ReadWavetable at four phases at once: the same operations per lane, so the same bits. Each
// point and the one after it are loaded as one pair, then split into the points and the next.
inline block_loops::Float4 ReadWavetable4(const float* table, const std::uint32_t* phases) {
  const auto pair = [table, phases](__m128 into, int lane, bool high) {
    const auto* point = reinterpret_cast<const __m64*>(table + (phases[lane] >> 23));
    return high ? _mm_loadh_pi(into, point) : _mm_loadl_pi(into, point);
  };
  const __m128 first = pair(pair(_mm_setzero_ps(), 0, false), 1, true);   // p0 n0 p1 n1
  const __m128 second = pair(pair(_mm_setzero_ps(), 2, false), 3, true);  // p2 n2 p3 n3
  const __m128 points = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
  const __m128 next = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
  const __m128i phase = _mm_loadu_si128(reinterpret_cast<const __m128i*>(phases));
  const __m128 fraction = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(phase, _mm_set1_epi32(0x7FFFFF))),
                                     _mm_set1_ps(1.0f / 8388608.0f));
  return block_loops::Float4(_mm_add_ps(points, _mm_mul_ps(_mm_sub_ps(next, points), fraction)));
}

// out[i] = combine(ReadWavetable(table, phases[i])...) for i < count, four samples per step;
// `combine` takes and answers float or four floats alike.
template <typename Combine, typename... Phases>
inline void ReadWavetables(const float* table, float* out, int count, Combine combine, const Phases*... phases) {
  int i = 0;
  for (; i + 4 <= count; i += 4) block_loops::Store(out + i, combine(ReadWavetable4(table, phases + i)...));
  for (; i < count; ++i) out[i] = combine(ReadWavetable(table, phases[i])...);
}
