/*
 * Works out, without drawing, which items a list shows and where the ticks and labels of a rotary
 * list switch go. PlanRotary settles once what the items share: column split, row spacing, radius
 * and angles. PlaceItem then derives a single item from that plan, so it needs the plan made for
 * the same list and a position below plan.positions.
 */
#include "modules/ui/list_entry_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace list_entry_layout {
namespace {

constexpr double kLimit = 1073741824.0;  // 2^30
constexpr double kTurn = 2.0 * std::numbers::pi;
// A tick bends towards its row only when its outer end misses the row by more than this.
constexpr double kRowSlack = 0.8;
constexpr double kLabelGap = 4.0;

std::int32_t Truncated(double value) {
  // NaN passes through std::clamp unchanged, and converting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  return static_cast<std::int32_t>(std::clamp(value, -kLimit, kLimit));
}

Point PointOf(double x, double y) { return {Truncated(x), Truncated(y)}; }

}  // namespace

std::vector<enum_entry> ShownItems(std::string_view list) {
  std::vector<enum_entry> items;
  it_enum_list it(list);
  for (it.First(); !it.IsDone() && items.size() < kMaxShownItems; it.Next()) items.push_back(*it.CurrentItem());
  return items;
}

RotaryPlan PlanRotary(int lowest, int highest, std::int32_t fontSize, Point knobSize) {
  RotaryPlan plan;
  plan.positions = std::max<std::int64_t>(1, std::int64_t{highest} - lowest + 1);
  const auto n = static_cast<double>(plan.positions);
  double w = fontSize;
  double s = w * (n - 1.0) / 2.0;
  std::int64_t k = plan.positions;
  // Here s is half the column's height. Ten items at font size 10 give 45, over 35, so five rows
  // go on each side; the spacing then widens to 2 * 35 / 5 = 14.
  if (s > kRadius) {
    plan.split = true;
    k = plan.positions / 2;
    s = static_cast<double>(k - 1) * w / 2.0;
    if (kRadius - w < s) plan.radius = w / 2.0 + s;
  }
  const double x = 2.0 * plan.radius / static_cast<double>(k);
  if (x > w) {
    w = x;
    s = x * static_cast<double>(k - 1) / 2.0;
  }
  if (plan.split) {
    // With an odd count the extra item sits at the bottom between the columns, so the half turn is
    // divided by k + 1: 11 items step 30 degrees from -60, which puts item 5 at 90.
    const double d = static_cast<double>(plan.positions == 2 * k ? k : k + 1);
    plan.step = std::numbers::pi / d;
    plan.base = -plan.step * static_cast<double>(k - 1) / 2.0;
  } else if (k > 1) {
    plan.base = -std::asin(std::clamp(s / plan.radius, -1.0, 1.0));
    plan.step = -2.0 * plan.base / static_cast<double>(k - 1);
  }
  plan.rows = k;
  plan.spacing = w;
  plan.startTurns = plan.base / kTurn;
  plan.sweepTurns = plan.step * (n - 1.0) / kTurn;
  const double halfWidth = knobSize.x / 2.0;
  const double halfHeight = knobSize.y / 2.0;
  plan.knob = {Truncated(-halfWidth), Truncated(-halfHeight), Truncated(halfWidth), Truncated(halfHeight)};
  plan.innerRadius = 0.4 * knobSize.x;
  return plan;
}

RotaryItem PlaceItem(const RotaryPlan& plan, std::int64_t position, Point labelSize) {
  const auto i = static_cast<double>(position);
  const auto n = static_cast<double>(plan.positions);
  const auto k = static_cast<double>(plan.rows);
  const double r = plan.radius;
  double y = r;
  if (position < plan.rows) {
    y = (i - (k - 1.0) / 2.0) * plan.spacing;
  } else if (i > n - k - 1.5) {
    // The left column runs from bottom to top: of ten items, 5 gets the lowest row and 9 the
    // highest.
    y = ((n - i - 1.0) - (k - 1.0) / 2.0) * plan.spacing;
  }
  // A row beyond the radius above the knob has no point on the circle either.
  double x = y < r ? std::sqrt(std::max(0.0, r * r - y * y)) : 0.0;
  if (plan.split && i > (n - 1.0) / 2.0) x = -x;

  const double a = i * plan.step + plan.base;
  double px = r * std::cos(a);
  double py = r * std::sin(a);
  const double tx = plan.innerRadius * std::cos(a);
  const double ty = plan.innerRadius * std::sin(a);
  // The tick bends when the row lies between the heights of its two ends. The outer end then
  // slides along its ray to the row's height, and the elbow carries the line level to (x, y).
  const bool bends = (py < y - kRowSlack && ty > y) || (py > y + kRowSlack && ty < y);
  if (bends) {
    px = px * y / py;
    py = y;
  }
  RotaryItem item;
  item.tick = {PointOf(tx, ty), PointOf(px, py)};
  const Point elbow = PointOf(x, y);
  if (bends && elbow.x != 0 && elbow.y != 0) item.tick.push_back(elbow);

  const std::int32_t halfWidth = labelSize.x / 2;
  const std::int32_t halfHeight = labelSize.y / 2;
  double left = 0.0;
  double top = 0.0;
  // On the vertical axis there is no side to put the label on, so it is centred across x instead.
  if (x > -1.0 && x < 1.0) {
    left = x - halfWidth;
    top = (y > 0.0 ? y + kLabelGap : y - halfHeight) - halfHeight;
  } else {
    left = x > 0.0 ? x + kLabelGap : x - (static_cast<double>(labelSize.x) + kLabelGap);
    top = y - halfHeight;
  }
  item.labelTopLeft = PointOf(left, top);
  return item;
}

}  // namespace list_entry_layout
