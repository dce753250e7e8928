// The items a list entry shows, and where a rotary list switch puts its pieces around the knob's
// centre at (0, 0), y growing downward: the knob's arc, and for each list item a tick line from
// near the knob's rim out to the item's row and the top-left of its label. Few items stand in
// one column right of the knob; more than fit there go down the right side and back up the left.
//
// The layout is pure arithmetic: the position count in 64 bits, the rest in double, and every coordinate held
// to +-2^30 before it is truncated, so that any font size and any list give a finite layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "document/geometry.h"
#include "document/list_text.h"

namespace list_entry_layout {

// A list entry makes one widget per item of at most this many (a range list may name billions).
inline constexpr std::size_t kMaxShownItems = 4096;

// The list's first items, in list order.
std::vector<enum_entry> ShownItems(std::string_view list);

// The radius of the tick lines' outer ends when the labels fit.
inline constexpr double kRadius = 35.0;

// What every item's placement shares.
struct RotaryPlan {
  std::int64_t positions = 1;  // highest - lowest + 1 of the list's values
  std::int64_t rows = 1;       // items in the right-hand column
  double spacing = 0.0;        // between rows
  double radius = kRadius;
  double innerRadius = 0.0;    // where the ticks start
  double base = 0.0;           // the first item's angle, radians
  double step = 0.0;           // between neighbouring values
  bool split = false;          // both sides of the knob
  // The knob's frames turn over this arc (in turns).
  double startTurns = 0.0;
  double sweepTurns = 0.0;
  Rect knob;  // centred on the origin
};

// lowest and highest of the list's values; fontSize is the label font's size; knobSize the
// knob's preferred size.
RotaryPlan PlanRotary(int lowest, int highest, std::int32_t fontSize, Point knobSize);

struct RotaryItem {
  std::vector<Point> tick;  // two points, or three with an elbow
  Point labelTopLeft;
};

// The item at the position (from 0, in list order) with a label of that size.
RotaryItem PlaceItem(const RotaryPlan& plan, std::int64_t position, Point labelSize);

}  // namespace list_entry_layout
