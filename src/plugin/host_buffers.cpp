/*
 * Refills every held slot on each call; null buffers or a count of zero or less clear them all.
 */
#include "plugin/host_buffers.h"

#include <algorithm>
#include <cstddef>

void TakeHostBuffers(std::vector<float*>& held, float* const* buffers, int count) {
  const std::size_t given = buffers != nullptr && count > 0 ? static_cast<std::size_t>(count) : 0;
  for (std::size_t i = 0; i < held.size(); ++i) held[i] = i < given ? buffers[i] : nullptr;
}
