/*
 * Checks the text lists that describe enum parameters, either comma-separated names with optional
 * values or a numeric range. The walk through a list fixes which items it has, and the lookups by
 * value, position and neighbour, the bounds and the comparison are held to the same reading.
 * Several cases reach both ends of int, where counting can wrap or a full walk would take far too
 * long.
 */
#include "document/list_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using Items = std::vector<std::pair<int, std::string>>;

Items Walk(std::string_view list) {
  Items items;
  it_enum_list it(list);
  for (it.First(); !it.IsDone(); it.Next()) items.emplace_back(it.CurrentItem()->value, it.CurrentItem()->text);
  return items;
}

Items Numbers(int low, int high) {
  Items items;
  // The counter is a long long because high can be the largest int; an int counter would overflow
  // on its last step and the loop could not end properly.
  for (long long value = low; value <= high; ++value) items.emplace_back(static_cast<int>(value), std::to_string(value));
  return items;
}

constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

TEST(ListTextTest, ItemsAndRangesFollowTheGrammar) {
  const struct {
    // An item without '=' takes the value after the one before it, and the first takes 0, so
    // "All=-1,1,2,3" holds -1, 0, 1, 2 whatever the names say. After 2147483647 the count goes on
    // at -2147483648.
    const char* list;
    Items items;
    // The bounds are the smallest and largest value, not the first and last: "b=3,a=1" gives 1 and
    // 3.
    int min;
    int max;
  } cases[] = {
      {"Off,On", {{0, "Off"}, {1, "On"}}, 0, 1},
      {"All=-1,1,2,3", {{-1, "All"}, {0, "1"}, {1, "2"}, {2, "3"}}, -1, 2},
      {"  Five \t= 5 ,Six", {{5, "Five"}, {6, "Six"}}, 5, 6},
      {"=x,b", {{0, "=x"}, {1, "b"}}, 0, 1},               // a leading '=' is part of the name
      {"a=x", {{0, "a"}}, 0, 0},                           // no digits read as 0
      {"a=1=2,b", {{1, "a"}, {2, "b"}}, 1, 2},             // a further '=' belongs to the value
      {"a,,b", {{0, "a"}, {1, ""}, {2, "b"}}, 0, 2},       // empty items count
      {"a,b,", {{0, "a"}, {1, "b"}}, 0, 1},                // a final comma adds none
      {",", {{0, ""}}, 0, 0},
      {"", {}, 0, 0},
      {"b=3,a=1", {{3, "b"}, {1, "a"}}, 1, 3},
      {"a,b=-999999,c", {{0, "a"}}, 0, 0},                 // -999999 ends the walk
      {"x,y=2147483647,z", {{0, "x"}, {kMaxInt, "y"}, {kMinInt, "z"}}, kMinInt, kMaxInt},
      {"range 1,16", Numbers(1, 16), 1, 16},
      {"range 3", {{3, "3"}}, 3, 3},
      {"range-3, -1", Numbers(-3, -1), -3, -1},
      {"range 5,1", {}, 5, 1},                             // no items, the bounds as read
      {"range", {{0, "0"}}, 0, 0},
      {"range 2147483646,2147483647", Numbers(kMaxInt - 1, kMaxInt), kMaxInt - 1, kMaxInt},
      {"Range 1,16", {{0, "Range 1"}, {1, "16"}}, 0, 1},   // the word is lower case only
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Walk(c.list), c.items) << '"' << c.list << '"';
    // No case expects 99, so a bound that GetEnumRange leaves unwritten is noticed, also for the
    // empty list, which must give 0 and 0.
    int min = 99;
    int max = 99;
    GetEnumRange(c.list, min, max);
    EXPECT_EQ(min, c.min) << '"' << c.list << '"';
    EXPECT_EQ(max, c.max) << '"' << c.list << '"';
  }
}

TEST(ListTextTest, TheWalkEndsWithTheDoneItem) {
  it_enum_list it("a");
  it.First();
  it.Next();
  // The current item stays readable after the end. Its value is the same -999999 that cuts a list
  // short when an item carries it.
  ASSERT_TRUE(it.IsDone());
  EXPECT_EQ(it.CurrentItem()->value, -999999);
  EXPECT_EQ(it.CurrentItem()->text, "DONE");
}

TEST(ListTextTest, EnumValueToTextGivesTheFirstItemWithTheValue) {
  const struct {
    const char* list;
    // The lookup goes by value, not by position. An empty result can mean that no item has the
    // value, or that the item's name is empty, as for 1 in "a,,b".
    int value;
    const char* text;
  } cases[] = {
      {"Off,On", 1, "On"},
      {"Off,On", 2, ""},
      {"All=-1,1,2,3", -1, "All"},
      {"a, b =0", 0, "a"},
      {"a,,b", 1, ""},
      {"range 0,10", 50, "50"},  // a range spells any value
      {"range 0,10", -3, "-3"},
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EnumValueToText(c.list, c.value), c.text) << c.list << " " << c.value;
}

TEST(ListTextTest, ListsEqualComparesRangesAndTextsOfEveryValue) {
  const struct {
    const char* a;
    const char* b;
    // The form of a list doesn't matter, only its bounds and the text of each value: "range 0,2"
    // equals "0,1,2", because both spell 0, 1 and 2 alike. "range 0,3" and "0=0,3=3" share their
    // bounds but differ at 1.
    bool equal;
  } cases[] = {
      {"Off,On", "Off,On", true},
      {"Off,On", "Off,Of", false},
      {"a=1,b=3", "a=1,b=3", true},
      {"Off,On", "Off,On,Auto", false},
      {"Off, On", "Off,On", true},  // names are trimmed
      {"x=1,y=1", "x=1", true},     // the first item of a value gives its text
      {"range 1,16", "range 1,16", true},
      {"range 0,2", "0,1,2", true},
      {"0,1,2", "range 0,2", true},
      {"range 0,2", "0,1,x", false},
      {"range 0,3", "0=0,3=3", false},  // 1 and 2 have no item
      {"range 5,1", "range 5,1", true},
      {"", "", true},
      {"", "x", false},
      {"range 0,0", "", false},
      // Wide ranges compare without walking every value.
      {"a=0,b=2000000000", "a=0,b=2000000000", true},
      {"a=-2000000000,b=2000000000", "a=-2000000000,c=2000000000", false},
      {"range -2147483648,2147483647", "range -2147483648,2147483647", true},
      {"range 0,2000000000", "0=0,2000000000=2000000000", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ListsEqual(c.a, c.b), c.equal) << '"' << c.a << "\" \"" << c.b << '"';
}

TEST(ListTextTest, PositionsAndValuesAreFoundByArithmeticInARange) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  const struct {
    const char* list;
    int value;
    // The full int range has 4294967296 values, so positions run to 4294967295 and need a long
    // long. In a range the position is the value less the low bound: 15 - 10 = 5.
    std::optional<long long> position;
  } positions[] = {
      {"a,b,c", 1, 1},
      {"All=-1,1,2,3", 2, 3},
      {"x=5,y=9,z=5", 5, 0},  // the first item with the value
      {"a,b,c", 3, std::nullopt},
      {"", 0, std::nullopt},
      {"range 10,20", 15, 5},
      {"range 10,20", 21, std::nullopt},
      {"range 20,10", 15, std::nullopt},
      {"range -2147483648,2147483647", kMax, 4294967295LL},
      {"range -2147483648,2147483647", kMin, 0},
  };
  for (const auto& c : positions) EXPECT_EQ(EnumPositionOf(c.list, c.value), c.position) << c.list << " " << c.value;

  const struct {
    const char* list;
    // The way back adds the position to the low bound: in "range 10,20" position 10 gives 20, the
    // last value, and 11 gives none.
    long long position;
    std::optional<int> value;
  } values[] = {
      {"All=-1,1,2,3", 3, 2},
      {"All=-1,1,2,3", 4, std::nullopt},
      {"a,b", -1, std::nullopt},
      {"range 10,20", 10, 20},
      {"range 10,20", 11, std::nullopt},
      {"range -2147483648,2147483647", 4294967295LL, kMax},
      {"range -2147483648,2147483647", 4294967296LL, std::nullopt},
  };
  for (const auto& c : values) EXPECT_EQ(EnumValueAt(c.list, c.position), c.value) << c.list << " " << c.position;
}

TEST(ListTextTest, NeighboursOfAValue) {
  struct Around {
    int first, last, previous, next;
  };
  const struct {
    const char* list;
    int value;
    // With equal values the first item counts: for 5 in "x=5,y=9,x=5,z=2" the next is 9, not 2. A
    // value outside the list gets the last item as previous and the first as next, so 9 in "range
    // 3,5" has 5 and 3.
    std::optional<Around> around;
  } cases[] = {
      {"a,b,c", 1, Around{0, 2, 0, 2}},
      {"a,b,c", 0, Around{0, 2, 0, 1}},  // at the first item, the one before is the first
      {"a,b,c", 2, Around{0, 2, 1, 2}},  // at the last, the one after is the value
      {"a,b,c", 7, Around{0, 2, 2, 0}},  // no item: between the last and the first
      {"x=5,y=9,z=2", 9, Around{5, 2, 5, 2}},
      {"x=5,y=9,x=5,z=2", 5, Around{5, 2, 5, 9}},
      {"only", 0, Around{0, 0, 0, 0}},
      {"", 0, std::nullopt},
      {"range 3,5", 4, Around{3, 5, 3, 5}},
      {"range 3,5", 3, Around{3, 5, 3, 4}},
      {"range 3,5", 5, Around{3, 5, 4, 5}},
      {"range 3,5", 9, Around{3, 5, 5, 3}},
      {"range 5,3", 4, std::nullopt},
      {"range -2147483648,2147483647", 0, Around{std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -1, 1}},
  };
  for (const auto& c : cases) {
    const std::optional<EnumNeighbours> found = GetEnumNeighbours(c.list, c.value);
    // The assertion leaves the test on a mismatch, so past the check below both optionals hold a
    // value.
    ASSERT_EQ(found.has_value(), c.around.has_value()) << c.list << " " << c.value;
    if (!found) continue;
    EXPECT_EQ(found->first, c.around->first) << c.list << " " << c.value;
    EXPECT_EQ(found->last, c.around->last) << c.list << " " << c.value;
    EXPECT_EQ(found->previous, c.around->previous) << c.list << " " << c.value;
    EXPECT_EQ(found->next, c.around->next) << c.list << " " << c.value;
  }
}

}  // namespace
