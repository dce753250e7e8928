/*
 * Tables of texts and expected results for turning text into numbers and numbers into text. The
 * parsers read the longest valid number at the start, after any white space, and ignore what
 * follows; with no number there the result is zero, and a value out of range becomes the nearest
 * limit or infinity.
 */
#include "platform/os/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform::os {
namespace {

TEST(NumbersTest, ParsesTheLeadingDecimalNumberByStrtodRules) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"2.5", 2.5},
      {" \t\n-1.25e2xyz", -125.0},
      {"+3", 3.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1,5", 1.0},      // a comma never continues a number
      {"1e", 1.0},       // an exponent without digits is not read
      {"1e+", 1.0},
      {"2E-2", 0.02},
      {"0x10", 0.0},     // decimal numbers only
      {"inf", 0.0},
      {"", 0.0},
      {"-", 0.0},
      {".", 0.0},
      {"abc", 0.0},
      {"1e-400", 0.0},   // underflow
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"1e400", HUGE_VAL},
      {"-1e400", -HUGE_VAL},
      {"123456789e99999999999999999999", HUGE_VAL},
      {"0.001e-99999999999999999999", 0.0},
  };
  // The comparison is exact, with no tolerance, so a result one step away from the nearest double
  // fails; it can't tell 0.0 from -0.0, though.
  for (const auto& c : cases) EXPECT_EQ(ParseDouble(c.text), c.value) << c.text;
}

TEST(NumbersTest, ParsesTheLeadingIntegerByStrtolRulesIn32Bits) {
  const struct {
    const char* text;
    int base;
    std::int32_t value;
  } cases[] = {
      {"42", 10, 42},
      {"  -17abc", 10, -17},
      {"+5", 10, 5},
      {"1 2", 10, 1},
      {"ff", 16, 255},
      {"0x1F", 16, 31},
      {"0x", 16, 0},
      {"0xg", 16, 0},
      {"0x1F", 0, 31},
      {"017", 0, 15},
      {"17", 0, 17},
      {"z", 36, 35},
      {"102", 2, 2},
      {"2147483647", 10, std::numeric_limits<std::int32_t>::max()},
      {"-2147483648", 10, std::numeric_limits<std::int32_t>::min()},
      {"99999999999999999999", 10, std::numeric_limits<std::int32_t>::max()},
      {"-99999999999999999999", 10, std::numeric_limits<std::int32_t>::min()},
      {"12", 1, 0},
      {"12", 37, 0},
      {"", 10, 0},
      {"x", 10, 0},
  };
  // Base 0 takes the base from the prefix: "0x1F" is 31, "017" is octal, 8 + 7 = 15, and "17" is
  // decimal. In base 2, "102" stops at the 2, leaving "10", which is 2. Bases outside 2 to 36,
  // other than 0, give 0.
  for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text, c.base), c.value) << c.text << " base " << c.base;
}

TEST(NumbersTest, FormatsLikePrintf) {
  const struct {
    double value;
    int decimals;
    int width;
    const char* text;
  } cases[] = {
      {2.5, 6, 0, "2.500000"},
      {-1.25, 3, 0, "-1.250"},
      {0.0005, 3, 0, "0.001"},
      {0.125, 2, 0, "0.12"},  // ties go to even, as printf does with the exact binary value
      {1e20, 0, 0, "100000000000000000000"},
      {3.14159, 1, 5, "  3.1"},
      {-0.0, 1, 0, "-0.0"},
  };
  // The width is a minimum, filled with spaces on the left: 3.14159 with one decimal is "3.1", so
  // width 5 adds two. 0.0005 is no tie, as its nearest double lies slightly above it, and so it
  // rounds up.
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals, c.width), c.text) << c.value;
  // The longest text there is: sign, 309 digits, the point and the most decimals.
  EXPECT_EQ(FormatFixed(-1.7976931348623157e308, 100).size(), 411u);
  // The magnitude is one more than a 32-bit int can hold, so negating the value in 32 bits before
  // writing its digits would overflow.
  EXPECT_EQ(FormatInt(-2147483648LL), "-2147483648");
  EXPECT_EQ(FormatInt(0), "0");
}

}  // namespace
}  // namespace platform::os
