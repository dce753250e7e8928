// Recursive states and delay lines that decay towards 0 would end in denormal numbers, which are
// slow on this CPU; a tiny offset added and taken away again rounds them to 0 instead.
#pragma once

inline float Flushed(float state) {
  constexpr float kDenormalGuard = 1e-18f;
  return (state + kDenormalGuard) - kDenormalGuard;
}
