/*
 * Pins down rectangle and region arithmetic with small cases worked out by hand. Rectangles are
 * compared edge by edge, while a region is judged by what it covers: CountInside measures its area
 * through Contains, NoOverlap checks its rectangles pair by pair, and the bounding box fixes its
 * place. How a region is cut into rectangles is left open.
 */
#include "platform/gfx/geometry.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/gfx/region.h"

namespace platform::gfx {
namespace {

TEST(RectTest, FollowsThePlatformRules) {
  const Rect r{10, 20, 30, 40};
  // Left and top edges belong to the rectangle, right and bottom do not: column 29 is inside,
  // column 30 is out.
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_TRUE(r.Contains({29, 39}));
  EXPECT_FALSE(r.Contains({30, 20}));
  EXPECT_FALSE(r.Contains({10, 40}));
  EXPECT_TRUE((Rect{5, 5, 5, 9}.IsEmpty()));
  EXPECT_TRUE((Rect{5, 9, 8, 5}.IsEmpty()));
  EXPECT_EQ((Rect{30, 40, 10, 20}.Normalized()), r);
  EXPECT_EQ(r.Offset(-10, 5), (Rect{0, 25, 20, 45}));
  EXPECT_EQ(r.MovedTo(0, 0), (Rect{0, 0, 20, 20}));
  // A width beyond 32 bits is not empty; moves wrap instead of overflowing.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The width is 2 * kMax, which wraps to -2 in 32 bits, so a test on the subtracted width would
  // call this empty.
  EXPECT_FALSE((Rect{-kMax, 0, kMax, 1}.IsEmpty()));
  EXPECT_EQ((Rect{0, 0, 1, 1}.Offset(kMax, 0).left), kMax);
}

TEST(RectTest, IntersectsAndUnitesIgnoringEmptyRectangles) {
  const struct {
    Rect a, b, intersection, unionRect;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}},
      {{0, 0, 10, 10}, {50, 50, 50, 60}, {}, {0, 0, 10, 10}},
      {{3, 3, 3, 3}, {50, 50, 60, 60}, {}, {50, 50, 60, 60}},
      {{3, 3, 3, 3}, {7, 7, 1, 1}, {}, {}},
  };
  // An empty result must equal {} exactly, and Union runs both ways round because either side may
  // be the empty one.
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.Intersect(c.b), c.intersection);
    EXPECT_EQ(c.a.Union(c.b), c.unionRect);
    EXPECT_EQ(c.b.Union(c.a), c.unionRect);
  }
}

// The area of a region, pixel by pixel, inside a small window.
int CountInside(const Region& region) {
  // The window spans -5 to 39 on both axes; the shapes measured here lie between -2 and 30, so
  // none is cut off.
  int count = 0;
  for (int y = -5; y < 40; ++y) {
    for (int x = -5; x < 40; ++x) count += region.Contains({x, y}) ? 1 : 0;
  }
  return count;
}

bool NoOverlap(const Region& region) {
  const auto& rects = region.Rects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      if (!rects[i].Intersect(rects[j]).IsEmpty()) return false;
    }
  }
  return true;
}

TEST(RegionTest, CombinesWithoutOverlap) {
  const Region a(Rect{0, 0, 20, 20});
  const Region b(Rect{10, 10, 30, 30});
  const struct {
    const char* what;
    Region result;
    int area;
    Rect box;
  } cases[] = {
      {"union", a.Union(b), 400 + 400 - 100, {0, 0, 30, 30}},
      {"intersection", a.Intersect(b), 100, {10, 10, 20, 20}},
      {"subtraction", a.Subtract(b), 300, {0, 0, 20, 20}},
      {"hole", a.Subtract(Region(Rect{5, 5, 15, 15})), 300, {0, 0, 20, 20}},
      {"disjoint", a.Intersect(Region(Rect{25, 25, 30, 30})), 0, {}},
      {"offset", a.Offset(3, -2), 400, {3, -2, 23, 18}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountInside(c.result), c.area) << c.what;
    EXPECT_EQ(c.result.BoundingBox(), c.box) << c.what;
    EXPECT_TRUE(NoOverlap(c.result)) << c.what;
  }
  EXPECT_TRUE(a.Union(b).Subtract(b).SameArea(a.Subtract(b)));
  // Moved past the 32-bit range: cut at its edge, never wrapped round.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(a.Offset(kMax - 5, 0).BoundingBox(), (Rect{kMax - 5, 0, kMax, 20}));
  // The left edge lands on kMax itself, so cutting the right edge there leaves no width.
  EXPECT_TRUE(a.Offset(kMax, 0).IsEmpty());
  EXPECT_TRUE(Region(Rect{4, 4, 2, 9}).IsEmpty());
}

}  // namespace
}  // namespace platform::gfx
