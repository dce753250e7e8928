// A "WaveShaper" curve with flat ends and unequal steps, shared by the shaping suites.
#pragma once

inline constexpr const char* kSteppedCurve =
    "(-5.0,-2.0)(-4.0,-2.0)(-3.0,-2.0)(-2.0,-1.5)(-1.0,-1.0)(0.0,0.0)(1.0,1.0)(2.0,1.5)(3.0,2.0)(4.0,2.0)(5.0,2.0)";
