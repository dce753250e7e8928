#pragma once

// The engine's sub-block size for a host block size: the host block cut into equal parts of at
// most about 192 samples where a divisor allows it. A size below 1 (a host that gives none) is
// taken as kFallbackHostBlockSize. A block without such a divisor (a prime) would be one part as
// long as the block, and every sample block of the engine with it: the part is never longer than
// kMostSubBlockSize, whose grid the slices follow as they follow any other. A block longer than
// kLongestHostBlock is cut as that one is: the search for divisors of one near 2^31 would hold a
// resume for half a second.
inline constexpr int kFallbackHostBlockSize = 1024;
inline constexpr int kMostSubBlockSize = 1024;
inline constexpr int kLongestHostBlock = 1 << 24;
int ComputeSubBlockSize(int host_block_size);
