#include "platform/os/random.h"

#include <atomic>
#include <cstdint>

namespace platform::os {
namespace {

// The linear congruential step of the Windows runtime library, so that a seed gives the same
// numbers as the program that wrote the projects.
constexpr std::uint32_t kMultiplier = 214013;
constexpr std::uint32_t kIncrement = 2531011;

std::atomic<std::uint32_t> g_state{1};

}  // namespace

int Rand() {
  std::uint32_t state = g_state.load(std::memory_order_relaxed);
  std::uint32_t next = 0;
  do {
    next = state * kMultiplier + kIncrement;
  } while (!g_state.compare_exchange_weak(state, next, std::memory_order_relaxed));
  return static_cast<int>((next >> 16) & kRandMax);
}

void Srand(unsigned seed) { g_state.store(seed, std::memory_order_relaxed); }

}  // namespace platform::os
