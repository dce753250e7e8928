// Logic levels of the signal side: a low state turns high above 3.33 V and a high state low
// below 1.67 V (between the two it holds; UpdateLogicState applies the rule); logic outputs are
// 5 V or 0 V.
#pragma once

namespace logic_levels {

inline constexpr float kTurnsHighAbove = 1.0f / 3.0f;  // 0.33333334
inline constexpr float kTurnsLowBelow = 1.0f / 6.0f;   // 0.16666667
inline constexpr float kHigh = 0.5f;
inline constexpr float kLow = 0.0f;

}  // namespace logic_levels
