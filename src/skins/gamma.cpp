/*
 * Converts between 8-bit gamma values and linear levels with two tables. BuildGammaTable must run
 * first, as the lookups do not check for it.
 */
#include "skins/gamma.h"

#include <array>
#include <cmath>
#include <mutex>

namespace {

std::array<std::int32_t, 256> g_levels{};
std::array<std::int32_t, 256> g_midpoints{};

}  // namespace

void BuildGammaTable() {
  // Every instance's start-up calls it; the table is written once per process.
  static std::once_flag built;
  std::call_once(built, [] {
    for (int i = 0; i < 256; ++i) {
      g_levels[static_cast<std::size_t>(i)] =
          static_cast<std::int32_t>(std::floor(std::pow(i / 255.0, 2.2) * kLinearScale + 0.5));
    }
    g_midpoints[0] = 0;
    for (std::size_t j = 1; j < 256; ++j) g_midpoints[j] = (g_levels[j - 1] + g_levels[j]) / 2;
  });
}

std::int32_t GammaLevel(std::uint8_t value) { return g_levels[value]; }

std::int32_t GammaMidpoint(std::uint8_t index) { return g_midpoints[index]; }

std::uint8_t LinearToGamma(std::int32_t level) {
  // A binary search in eight comparisons for the last midpoint below the level. A level equal to a
  // midpoint goes to the lower value, and 0 or less gives 0.
  unsigned index = level > g_midpoints[128] ? 128 : 0;
  for (unsigned step = 64; step != 0; step >>= 1) {
    if (level > g_midpoints[index + step]) index += step;
  }
  return static_cast<std::uint8_t>(index);
}
