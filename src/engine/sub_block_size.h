#pragma once

// The engine's sub-block size for a host block size: the host block cut into equal parts of at
// most about 192 samples where a divisor allows it. A size below 1 (a host that gives none) is
// taken as kFallbackHostBlockSize.
inline constexpr int kFallbackHostBlockSize = 1024;
int ComputeSubBlockSize(int host_block_size);
