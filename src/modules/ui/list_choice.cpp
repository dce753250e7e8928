/*
 * Turns integers and normalised floats into a held 16-bit list choice and back. Both setters end
 * in Set, which writes the plug's variable first and then the atomic copy that the getters read.
 * The two bounds travel in one atomic word, so a reader never pairs the lowest of one list with
 * the highest of another.
 */
#include "modules/ui/list_choice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/os/numbers.h"

namespace {

std::int16_t Held(double value) {
  constexpr double kLowest = std::numeric_limits<std::int16_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(std::clamp(value, kLowest, kHighest));
}

}  // namespace

void ListChoice::SetBounds(int lowest, int highest) {
  // Going through uint16_t keeps a negative lowest from sign-extending into the upper half: -1 is
  // stored as 0xFFFF.
  const auto low = static_cast<std::uint16_t>(Held(lowest));
  const auto high = static_cast<std::uint16_t>(Held(highest));
  bounds_.store(static_cast<std::uint32_t>(low) | static_cast<std::uint32_t>(high) << 16, std::memory_order_relaxed);
}

ListChoice::Bounds ListChoice::GetBounds() const {
  const std::uint32_t word = bounds_.load(std::memory_order_relaxed);
  return {static_cast<std::int16_t>(word & 0xFFFF), static_cast<std::int16_t>(word >> 16)};
}

bool ListChoice::Set(int value) {
  const short held = Held(value);
  if (held == choice_) return false;
  choice_ = held;
  published_.store(held, std::memory_order_relaxed);
  return true;
}

bool ListChoice::SetNormalised(float normalised) {
  if (!std::isfinite(normalised)) return false;
  const Bounds bounds = GetBounds();
  const double lowest = bounds.lowest;
  const double highest = bounds.highest;
  const double choice = std::floor((highest - lowest) * normalised + lowest + 0.5);
  // The bounds may be reversed, and std::clamp needs ordered limits. Over 0..3, a normalised 0.5
  // gives floor(1.5 + 0.5) = 2.
  return Set(Held(std::clamp(choice, std::min(lowest, highest), std::max(lowest, highest))));
}

float ListChoice::GetNormalised() const {
  const Bounds bounds = GetBounds();
  if (bounds.lowest == bounds.highest) return 0.0f;
  return static_cast<float>(Get() - bounds.lowest) / static_cast<float>(bounds.highest - bounds.lowest);
}

std::string ListChoice::TextOf(int choice) { return platform::os::FormatInt(choice); }
