// A list entry's rotary layout from any list text, appearance, label font size and knob image
// size: every coordinate stays within 2^30, the arc is finite, and no more items are placed than
// the list entry shows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "modules/ui/list_entry_layout.h"
#include "support/fuzz_input.h"

namespace {

constexpr std::int64_t kLimit = std::int64_t{1} << 30;
constexpr int kRotarySwitch = 5;
constexpr int kRotaryNoText = 6;

void CheckPoint(Point p) {
  if (std::abs(std::int64_t{p.x}) > kLimit || std::abs(std::int64_t{p.y}) > kLimit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::FuzzInput in{data, size};
  const int appearance = in.Take<std::uint8_t>() % 8;
  const auto fontSize = in.Take<std::int32_t>();
  const Point knob{in.Take<std::int32_t>(), in.Take<std::int32_t>()};
  const std::string list(reinterpret_cast<const char*>(in.data), in.size);

  const std::vector<enum_entry> items = list_entry_layout::ShownItems(list);
  if (items.size() > list_entry_layout::kMaxShownItems) std::abort();
  if (appearance != kRotarySwitch && appearance != kRotaryNoText) return 0;
  int lowest = 0;
  int highest = 0;
  GetEnumRange(list, lowest, highest);
  const list_entry_layout::RotaryPlan plan = list_entry_layout::PlanRotary(lowest, highest, fontSize, knob);
  if (!std::isfinite(plan.startTurns) || !std::isfinite(plan.sweepTurns) || plan.positions < 1) std::abort();
  CheckPoint({plan.knob.left, plan.knob.top});
  CheckPoint({plan.knob.right, plan.knob.bottom});
  if (appearance == kRotaryNoText) return 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A label as wide as its name in characters of the font's size.
    const auto width = static_cast<std::int32_t>(static_cast<std::int64_t>(items[i].text.size()) * (fontSize / 2));
    const list_entry_layout::RotaryItem item =
        list_entry_layout::PlaceItem(plan, static_cast<std::int64_t>(i), {width, fontSize});
    if (item.tick.size() < 2 || item.tick.size() > 3) std::abort();
    for (const Point p : item.tick) CheckPoint(p);
    CheckPoint(item.labelTopLeft);
  }
  return 0;
}
