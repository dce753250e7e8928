/*
 * Tries the largest divisor that leaves parts of at least 96 samples, then some larger divisors.
 */
#include "engine/sub_block_size.h"

#include <algorithm>

namespace {

int DividedBlock(int n) {
  if (n < 96) return n;

  const int q = n / 96;
  int size = n;
  for (int d = q; d >= 1; --d) {
    if (n % d == 0) {
      size = n / d;
      break;
    }
  }
  const int limit = 192 - size > 30 ? 192 - size : 30;
  // For n = 190 the first search keeps 190; limit is 30, and e = 2 gives 95.
  for (int e = q + 1; e < n / limit; ++e) {
    if (n % e == 0) return n / e;
  }
  return size;
}

}  // namespace

int ComputeSubBlockSize(int host_block_size) {
  const int n = host_block_size < 1 ? kFallbackHostBlockSize : std::min(host_block_size, kLongestHostBlock);
  return std::min(DividedBlock(n), kMostSubBlockSize);
}
