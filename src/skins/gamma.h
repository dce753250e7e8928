#pragma once
// The linear light levels of the 8-bit values on a scale of 16384 (a gamma of 2.2), and the
// midpoints between neighbours, for the blends that mix in linear light. Built once at start-up,
// before anything is drawn, and only read afterwards.

#include <cstdint>

inline constexpr std::int32_t kLinearScale = 16384;

// Once per process, whoever calls first. G[i] = round(pow(i / 255, 2.2) x 16384), halves up; M[0] = 0, M[j] = (G[j - 1] + G[j]) / 2.
void BuildGammaTable();
std::int32_t GammaLevel(std::uint8_t value);
std::int32_t GammaMidpoint(std::uint8_t index);
// The 8-bit value whose level is nearest: the count of midpoints M[1..255] below level; a level
// exactly on a midpoint gives the lower value.
std::uint8_t LinearToGamma(std::int32_t level);
