// The gain laws that "VCA", "Pan" and "X-Mix" share: decibel and truncated-exponential volume
// curves and two equal-power fade laws, as shared tables and, beyond 10 V, as formulas.
#pragma once

#include "engine/ulookup.h"

class ug_base;

// 10^(5 v - 5) for v in 0..1 (point 0 is 0): 10 V unity, 8 V 0.1; below -40 dB three times as
// steep.
const ULookup& GetDbCurve(ug_base& module);
// 1 - (1 - e^(-3 (1 - v))) / (1 - e^-3): 0 at 0 V, 1 at 10 V.
const ULookup& GetTruncExpCurve(ug_base& module);
// sin(v pi / 2) and sqrt(v): the fade laws "Equal Power(+3dB)" and "Sqr Root".
const ULookup& GetSinEqualPowerCurve(ug_base& module);
const ULookup& GetEqualPowerCurve(ug_base& module);

// The laws for a volume v in sample units (1.0 = 10 V); a negative v counts as 0.
// Decibel: 10 V gives 1, 2 V 1e-4, 0 V 1e-7, 12 V 10.
float DecibelGain(float volume);
float ExponentialGain(float volume);
