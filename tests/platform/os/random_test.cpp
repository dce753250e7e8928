/*
 * Pins the numbers Rand gives after a known seed, and their range, 0 to kRandMax inclusive. Both
 * tests draw from one shared state, so each calls Srand first.
 */
#include "platform/os/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::os {
namespace {

TEST(RandomTest, FollowsTheRuntimeLibrarySequence) {
  Srand(1);
  const std::vector<int> expected = {41, 18467, 6334, 26500, 19169};
  std::vector<int> drawn;
  for (std::size_t i = 0; i < expected.size(); ++i) drawn.push_back(Rand());
  EXPECT_EQ(drawn, expected);

  Srand(1);
  EXPECT_EQ(Rand(), 41);
}

TEST(RandomTest, StaysWithinFifteenBitsAndCoversThem) {
  Srand(12345);
  int smallest = kRandMax;
  int largest = 0;
  double sum = 0;
  constexpr int kDraws = 200000;
  for (int i = 0; i < kDraws; ++i) {
    const int value = Rand();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, kRandMax);
    smallest = std::min(smallest, value);
    largest = std::max(largest, value);
    sum += value;
  }
  // Hitting both ends exactly is repeatable only because the seed is fixed; another seed or fewer
  // draws could miss one.
  EXPECT_EQ(smallest, 0);
  EXPECT_EQ(largest, kRandMax);
  EXPECT_NEAR(sum / kDraws, kRandMax / 2.0, 100.0);
}

}  // namespace
}  // namespace platform::os
