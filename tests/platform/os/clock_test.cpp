#include "platform/os/clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform::os {
namespace {

TEST(ClockTest, CountsMilliseconds) {
  const std::int64_t start = MillisecondClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::int64_t elapsed = MillisecondClock() - start;
  EXPECT_GE(elapsed, 30);
  EXPECT_LT(elapsed, 30000);  // milliseconds, not microseconds
}

}  // namespace
}  // namespace platform::os
