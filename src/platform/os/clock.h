#pragma once
// The millisecond clock.

#include <cstdint>

namespace platform::os {

// Milliseconds since an arbitrary start; never goes back and never wraps.
std::int64_t MillisecondClock();

}  // namespace platform::os
