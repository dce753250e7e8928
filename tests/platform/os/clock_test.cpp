/*
 * Checks the millisecond counter against a real sleep, and the seconds clock against the system
 * time and a value set by hand.
 */
#include "platform/os/clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>

namespace platform::os {
namespace {

TEST(ClockTest, CountsMilliseconds) {
  const std::int64_t start = MillisecondClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::int64_t elapsed = MillisecondClock() - start;
  // A sleep may run long but not short; microseconds would give at least 30000.
  EXPECT_GE(elapsed, 30);
  EXPECT_LT(elapsed, 30000);  // milliseconds, not microseconds
}

TEST(ClockTest, SecondsFollowTheWallClockUnlessATestSetsThem) {
  const std::int64_t before = std::time(nullptr);
  const std::int64_t now = SecondsClock();
  EXPECT_GE(now, before);
  EXPECT_LE(now, std::time(nullptr));
  SetSecondsClock(1234567);
  EXPECT_EQ(SecondsClock(), 1234567);
  // Clearing the value brings the wall clock back for later callers.
  SetSecondsClock(std::nullopt);
  EXPECT_GE(SecondsClock(), before);
}

}  // namespace
}  // namespace platform::os
