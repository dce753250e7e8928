// Breeding on the population arrays of the genetic patch search: which parent a child takes, the
// rare mutation of a list value, the drift of a double, every draw from the process's 15-bit
// generator in order; and the value text a member gives its parameter.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "document/gp_array.h"
#include "platform/os/random.h"
#include "support/test_parameter.h"

namespace document_test {
namespace {

using test_support::TestParameter;

// Seeding restarts the generator's sequence, so the same seed gives the same draws each time. The
// call leaves the generator moved on by count, which is why the tests seed again just before
// Crossover.
std::vector<int> Draws(unsigned seed, int count) {
  platform::os::Srand(seed);
  std::vector<int> draws;
  for (int i = 0; i < count; ++i) draws.push_back(platform::os::Rand());
  return draws;
}

// The first seed whose first draws the test wants.
unsigned SeedWhere(const std::function<bool(const std::vector<int>&)>& wanted) {
  // The loop has no upper bound and ends only when a seed fits. A test may look at d[0] to d[2],
  // because three draws are made for each seed.
  for (unsigned seed = 1;; ++seed) {
    if (wanted(Draws(seed, 3))) return seed;
  }
}

// Draws run from 0 to 32767, so the fraction runs from 0 to 1 with both ends included. 16383 lies
// just under 0.5 and 16384 just over it.
double Fraction(int draw) { return draw / 32767.0; }
// The low 12 bits must all be zero, as in 0, 4096 or 8192, which is 8 of the 32768 possible draws.
bool Mutates(int draw) { return (draw & 0xFFF) == 0; }

TEST(GpArrayCrossover, AListChildTakesAParentOrRarelyAnyValueOfTheRange) {
  TestParameter list(PT_ENUM, "range 10,20", "10");
  const struct {
    const char* name;
    std::function<bool(const std::vector<int>&)> wanted;
    // A mutated child is rounded to the nearest value of the range: a third draw of 0 gives 10,
    // and 32767 gives 20.
    std::function<int(const std::vector<int>&)> child;
    int draws;
  } cases[] = {
      {"parent A", [](const auto& d) { return Fraction(d[0]) > 0.5 && !Mutates(d[1]); }, [](const auto&) { return 11; }, 2},
      {"parent B", [](const auto& d) { return Fraction(d[0]) <= 0.5 && !Mutates(d[1]); }, [](const auto&) { return 19; }, 2},
      {"mutation", [](const auto& d) { return Mutates(d[1]); },
       [](const auto& d) { return static_cast<int>(10 + Fraction(d[2]) * 10 + 0.5); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned seed = SeedWhere(c.wanted);
    // One draw more than the child should use. It must equal the next Rand after Crossover, so a
    // draw too many or too few shows up.
    const std::vector<int> draws = Draws(seed, c.draws + 1);
    gp_array values(&list, 3, PT_ENUM);
    // The child starts at 15, which neither parent holds, so a Crossover that writes nothing fails
    // the parent cases.
    values.SetIntValue(0, 15);
    values.SetIntValue(1, 11);
    values.SetIntValue(2, 19);
    platform::os::Srand(seed);
    values.Crossover(0, 1, 2);
    EXPECT_EQ(values.GetIntValue(0), c.child(draws));
    EXPECT_EQ(platform::os::Rand(), draws.back()) << "no draw more";
  }
}

TEST(GpArrayCrossover, AListWithOneValueMutatesToItWithoutAFurtherDraw) {
  TestParameter single(PT_ENUM, "Only=4", "4");
  const unsigned seed = SeedWhere([](const auto& d) { return Mutates(d[1]); });
  // Only the parent choice and the mutation check may draw, so the third draw must still be
  // waiting.
  const int next = Draws(seed, 3)[2];
  gp_array values(&single, 3, PT_ENUM);
  // Neither parent holds 4, so the child can only get it from the list.
  values.SetIntValue(1, 7);
  values.SetIntValue(2, 9);
  platform::os::Srand(seed);
  values.Crossover(0, 1, 2);
  EXPECT_EQ(values.GetIntValue(0), 4);
  EXPECT_EQ(platform::os::Rand(), next);
}

TEST(GpArrayCrossover, ADoubleChildDriftsAtMostAQuarterPermilleFromItsParentUnbounded) {
  TestParameter volts(PT_DOUBLE, "", "0");
  gp_array values(&volts, 3, PT_DOUBLE);
  values.SetFloatValue(1, 10.0);
  values.SetFloatValue(2, 0.0);
  for (unsigned seed = 1; seed <= 500; ++seed) {
    const std::vector<int> draws = Draws(seed, 3);
    platform::os::Srand(seed);
    values.Crossover(0, 1, 2);
    const double parent = Fraction(draws[0]) > 0.5 ? 10.0 : 0.0;
    // The second draw moves the parent by -0.0025 for a draw of 0 up to +0.0025 for 32767.
    ASSERT_DOUBLE_EQ(values.GetFloatValue(0), parent + (Fraction(draws[1]) - 0.5) * 0.005) << seed;
    ASSERT_LE(std::fabs(values.GetFloatValue(0) - parent), 0.0025);
    ASSERT_EQ(platform::os::Rand(), draws[2]);
  }
  platform::os::Srand(SeedWhere([](const auto& d) { return Fraction(d[0]) > 0.5 && Fraction(d[1]) > 0.5; }));
  values.Crossover(0, 1, 2);
  EXPECT_GT(values.GetFloatValue(0), 10.0) << "past the 10 V the members start within";
}

TEST(GpArrayCrossover, OtherKindsAndMembersOutsideChangeNothingAndDrawNothing) {
  TestParameter text(PT_TEXT, "", "");
  TestParameter list(PT_ENUM, "range 0,5", "0");
  gp_array texts(&text, 3, PT_TEXT);
  gp_array lists(&list, 3, PT_ENUM);
  lists.SetIntValue(0, 2);
  // If one of the three calls below drew a number, the last check would meet a later draw than
  // this one.
  const int first = Draws(3, 1)[0];
  platform::os::Srand(3);
  texts.Crossover(0, 1, 2);
  // With three members, 3 is the first index past the end, and -1 in the next call lies before the
  // start.
  lists.Crossover(3, 1, 2);
  lists.Crossover(0, -1, 2);
  EXPECT_EQ(lists.GetIntValue(0), 2);
  EXPECT_EQ(platform::os::Rand(), first);
}

TEST(GpArrayApply, GivesTheParameterTheMembersValueAsText) {
  TestParameter list(PT_ENUM, "range -5,5", "0");
  TestParameter volts(PT_DOUBLE, "", "0");
  TestParameter text(PT_TEXT, "", "unchanged");
  gp_array lists(&list, 2, PT_ENUM);
  gp_array doubles(&volts, 2, PT_DOUBLE);
  gp_array texts(&text, 2, PT_TEXT);
  lists.SetIntValue(1, -3);
  doubles.SetFloatValue(1, 1.0 / 3.0);
  // The name is copied, because a later setlocale call may overwrite the buffer it returns.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    // A locale that isn't installed gives null and is skipped. German writes a decimal comma, yet
    // the double's text must keep its point.
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    SCOPED_TRACE(locale);
    lists.ApplyToParameter(1);
    doubles.ApplyToParameter(1);
    EXPECT_EQ(list.value, "-3");
    EXPECT_EQ(volts.value, "0.333333");
  }
  std::setlocale(LC_ALL, saved.c_str());
  texts.ApplyToParameter(1);
  lists.ApplyToParameter(2);
  EXPECT_EQ(text.sets, 0);
  EXPECT_EQ(list.value, "-3");
}

}  // namespace
}  // namespace document_test
