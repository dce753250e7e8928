// The shared windowed-sinc interpolation table "Sine-C Interpolation": 33 phases of 8 weights.
// Phase p (0 to 32) starts at entry 8p; entry 8p + j weights the sample at offset j - 3 from the
// integer sample n before a read position n + p/32. Each phase sums to 1. Phase 32 is phase 0
// one tap later (a position of n + 1), so a reader may round the fraction up to 32/32.
#pragma once

class ULookup;

inline constexpr const char* kSincTableName = "Sine-C Interpolation";
inline constexpr int kSincPhases = 33;
inline constexpr int kSincTaps = 8;
inline constexpr int kSincTableSize = 320;  // entries 0 to 264 used

// Sizes the table and fills it; the caller marks it ready.
void FillSincTable(ULookup& table);
