#pragma once
// The process-wide pseudo-random generator behind the runtime library's rand and srand: one
// sequence shared by every caller in the process, 15-bit results. Safe to call from any thread;
// calls that race each get a distinct step of the sequence.

namespace platform::os {

inline constexpr int kRandMax = 32767;

// The next number of the sequence, 0 to kRandMax.
int Rand();

// Restarts the sequence; the sequence before any call starts from seed 1.
void Srand(unsigned seed);

}  // namespace platform::os
