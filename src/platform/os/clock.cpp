#include "platform/os/clock.h"

#include <chrono>

namespace platform::os {

std::int64_t MillisecondClock() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

}  // namespace platform::os
