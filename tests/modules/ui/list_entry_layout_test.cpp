// The rotary list switch's layout: the knob's arc, the tick lines and the label places for lists
// that fit one column, lists that go round both sides, value gaps, and sizes of any magnitude.
#include "modules/ui/list_entry_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using list_entry_layout::PlaceItem;
using list_entry_layout::PlanRotary;
using list_entry_layout::RotaryPlan;

// With this image and a font of 12 the knob spans -16 to 16 about the origin, the ticks end 35
// from it, and a label on the right starts 4 beyond its tick and 7 above it, half its height of
// 14.
constexpr Point kKnob{32, 32};
constexpr Point kLabel{30, 14};
constexpr std::int32_t kFont = 12;

struct TickCase {
  std::int64_t position;
  std::vector<Point> tick;
  Point label;
};

struct RotaryCase {
  const char* name;
  int highest;  // the values run from 0
  double start;
  double sweep;
  std::int64_t rows;
  bool split;
  std::vector<TickCase> items;
};

TEST(RotaryLayout, KnobArcTicksAndLabels) {
  // Three rows share the height of 70 across the circle of tick ends, so the outer ones lie 23.33
  // from the centre. There the circle's x is 26.09, and with the gap of 4 the label starts at
  // 30.09, cut to 30.
  const double third = 70.0 / 3.0;
  const auto right = static_cast<std::int32_t>(std::sqrt(35.0 * 35.0 - third * third) + 4.0);
  // Four rows a side are 17.5 apart, the top one at 35 - 8.75 = 26.25, where the circle's x is
  // 23.15. On the left the label's width of 30 comes off too: -23.15 - 34 = -57.15, cut to -57.
  const double bend = std::sqrt(35.0 * 35.0 - 26.25 * 26.25);
  const std::vector<RotaryCase> cases = {
      {"three items stand right of the knob", 2, -0.11614, 0.23228, 3, false,
       {{0, {{9, -8}, {26, -23}}, {right, static_cast<std::int32_t>(-third) - 7}},
        {1, {{12, 0}, {35, 0}}, {39, -7}},
        {2, {{9, 8}, {26, 23}}, {right, static_cast<std::int32_t>(third) - 7}}}},
      {"eight items go down the right and up the left", 7, -0.1875, 0.875, 4, true,
       {{0, {{4, -11}, {10, -26}, {23, -26}}, {static_cast<std::int32_t>(bend + 4.0), -33}},
        {4, {{-4, 11}, {-10, 26}, {-23, 26}}, {static_cast<std::int32_t>(-bend - 34.0), 19}}}},
      {"the fifth of nine items hangs centred below the knob", 8, -0.15, 0.8, 4, true,
       {{4, {{0, 12}, {0, 35}}, {-15, 40}}}},
  };
  for (const RotaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RotaryPlan plan = PlanRotary(0, c.highest, kFont, kKnob);
    // The table holds turns to five decimals, hence the tolerance. Nine items stand 0.1 turn apart
    // from -0.15, so the fifth lies at 0.25, straight down, since y grows downwards.
    EXPECT_NEAR(plan.startTurns, c.start, 5e-6);
    EXPECT_NEAR(plan.sweepTurns, c.sweep, 5e-6);
    EXPECT_EQ(plan.rows, c.rows);
    EXPECT_EQ(plan.split, c.split);
    EXPECT_EQ(plan.knob, (Rect{-16, -16, 16, 16}));
    for (const TickCase& item : c.items) {
      SCOPED_TRACE(item.position);
      const list_entry_layout::RotaryItem placed = PlaceItem(plan, item.position, kLabel);
      EXPECT_EQ(placed.tick, item.tick);
      EXPECT_EQ(placed.labelTopLeft, item.label);
    }
  }
}

TEST(RotaryLayout, ValuesWithGapsCountEveryPositionBetweenThem) {
  // "A=0,B=5": two labels on a knob of six positions.
  const RotaryPlan plan = PlanRotary(0, 5, kFont, kKnob);
  EXPECT_EQ(plan.positions, 6);
  EXPECT_FALSE(plan.split);
  // Six rows of 70 / 6 = 11.67 would be lower than the font's 12, so they stand 12 apart and the
  // first lies 5 x 12 / 2 = 30 above the centre.
  EXPECT_NEAR(plan.sweepTurns, 2.0 * std::asin(30.0 / 35.0) / (2.0 * std::numbers::pi), 1e-9);
  EXPECT_EQ(PlaceItem(plan, 0, kLabel).labelTopLeft.y, -30 - 7);
  // PlaceItem takes the label's index, not its value: B has the value 5 but the index 1, so it
  // lands at -30 + 12 = -18.
  EXPECT_EQ(PlaceItem(plan, 1, kLabel).labelTopLeft.y, -18 - 7) << "the second label takes the second row";
}

TEST(RotaryLayout, AnySizesGiveCoordinatesWithinTwoToTheThirty) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kLimit = 1 << 30;
  const struct {
    int lowest;
    int highest;
    std::int32_t font;
    Point knob;
    Point label;
  } cases[] = {
      {kMin, kMax, kMax, {kMax, kMax}, {kMax, kMax}},
      {kMin, kMax, kMin, {kMin, kMin}, {kMin, kMin}},
      {0, 1, kMax, {0, 0}, {0, 0}},
      {0, 0, 0, {32, 32}, {30, 14}},
      {5, 3, -7, {32, 32}, {30, 14}},  // no positions count as one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    const RotaryPlan plan = PlanRotary(c.lowest, c.highest, c.font, c.knob);
    EXPECT_TRUE(std::isfinite(plan.startTurns));
    EXPECT_TRUE(std::isfinite(plan.sweepTurns));
    EXPECT_GE(plan.positions, 1);
    // The full int range has 2^32 positions, hence the 64-bit index. With a single position, index
    // 1 lies past the end and must still stay within the limit.
    for (const std::int64_t position : {std::int64_t{0}, std::int64_t{1}, plan.positions / 2, plan.positions - 1}) {
      const list_entry_layout::RotaryItem item = PlaceItem(plan, position, c.label);
      ASSERT_GE(item.tick.size(), 2u);
      for (const Point p : item.tick) {
        // Widened before std::abs, as the lowest 32-bit number has no positive counterpart in 32
        // bits.
        EXPECT_LE(std::abs(std::int64_t{p.x}), kLimit);
        EXPECT_LE(std::abs(std::int64_t{p.y}), kLimit);
      }
      EXPECT_LE(std::abs(std::int64_t{item.labelTopLeft.x}), kLimit);
      EXPECT_LE(std::abs(std::int64_t{item.labelTopLeft.y}), kLimit);
    }
  }
}

}  // namespace
