/*
 * Compares the draws of one thread with those of four threads racing after the same seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/os/random.h"

namespace platform::os {
namespace {

// Racing callers share one sequence: together they draw exactly its next numbers, none twice.
TEST(RandomThreadTest, RacingCallersEachTakeADistinctStep) {
  constexpr int kThreads = 4;
  constexpr int kDrawsEach = 5000;
  Srand(7);
  std::vector<int> sequential;
  for (int i = 0; i < kThreads * kDrawsEach; ++i) sequential.push_back(Rand());

  Srand(7);
  std::vector<std::vector<int>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&drawn, t] {
      // Each thread appends to its own vector, and the outer one is never resized meanwhile, so
      // Rand is all they share.
      for (int i = 0; i < kDrawsEach; ++i) drawn[t].push_back(Rand());
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::vector<int> together;
  for (const auto& values : drawn) together.insert(together.end(), values.begin(), values.end());
  // Which thread gets which number varies, so order is discarded; sorting still keeps repeated
  // values, so a step drawn twice or skipped shows.
  std::sort(together.begin(), together.end());
  std::sort(sequential.begin(), sequential.end());
  EXPECT_EQ(together, sequential);
}

}  // namespace
}  // namespace platform::os
