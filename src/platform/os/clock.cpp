/*
 * Gives a steady millisecond count, and a time in seconds that can be replaced. SetSecondsClock
 * stores the replacement in one atomic, which SecondsClock reads on each call.
 */
#include "platform/os/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <limits>

namespace platform::os {
namespace {

// Marks that no time is set, so 0 and other negative times can still be set.
constexpr std::int64_t kWallClock = std::numeric_limits<std::int64_t>::min();

// Read from the audio thread too (modules seed from it when they open).
std::atomic<std::int64_t> g_set_seconds{kWallClock};

}  // namespace

std::int64_t MillisecondClock() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

std::int64_t SecondsClock() {
  // Relaxed order is enough, as no other data depends on this value.
  const std::int64_t set = g_set_seconds.load(std::memory_order_relaxed);
  return set != kWallClock ? set : static_cast<std::int64_t>(std::time(nullptr));
}

void SetSecondsClock(std::optional<std::int64_t> seconds) {
  g_set_seconds.store(seconds.value_or(kWallClock), std::memory_order_relaxed);
}

}  // namespace platform::os
