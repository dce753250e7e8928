/*
 * Moves a list value one item up or down: it looks up the neighbours of the current value, picks
 * one and writes it back once. Without neighbours to choose from, the value is not written at all.
 */
#include "modules/ui/list_incrementor.h"

#include <algorithm>
#include <limits>

#include "document/list_text.h"

void StepListValue(control_std<short, ExtraData_enum>& value, bool up, bool wrap) {
  const short current = value.GetValue();
  const std::optional<EnumNeighbours> around = GetEnumNeighbours(value.Attached().GetExtraData().list, current);
  if (!around) return;
  int target = 0;
  if (up) {
    // The jump to the first item needs an exact match with the last one.
    target = wrap && current == around->last ? around->first : around->next;
  } else {
    target = wrap && current == around->first ? around->last : around->previous;
  }
  // A list value holds 16 bits: items beyond them are out of its reach.
  constexpr int kLowest = std::numeric_limits<short>::min();
  constexpr int kHighest = std::numeric_limits<short>::max();
  value.SetValue(static_cast<short>(std::clamp(target, kLowest, kHighest)));
}
