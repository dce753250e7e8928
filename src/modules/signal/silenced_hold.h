// What a module that a control silences holds (a volume at silence, a product with a constant
// 0): it is taken from a sample of a signal that streams on, and a NaN or infinity there would be
// held until the control moves, a voice sleeping on it. The module is silent, so it holds 0.
#pragma once

#include <cmath>

inline float SilencedHold(float value) { return std::isfinite(value) ? value : 0.0f; }
