#pragma once
// The millisecond clock, and the wall clock in seconds.

#include <cstdint>
#include <optional>

namespace platform::os {

// Milliseconds since an arbitrary start; never goes back and never wraps.
std::int64_t MillisecondClock();

// Seconds since 1970 as the runtime library's time() counts them, or the time a test set.
std::int64_t SecondsClock();

// From now on SecondsClock answers `seconds`, whatever the wall clock says; nullopt returns it
// to the wall clock. For tests of what a seed taken from the time does.
void SetSecondsClock(std::optional<std::int64_t> seconds);

}  // namespace platform::os
