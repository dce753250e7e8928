/*
 * Converts between a value and its place over a range whose ends may be reversed, replacing
 * non-finite results with 0.
 */
#include "modules/ui/scaled_value.h"

#include <algorithm>
#include <cmath>

namespace {

float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

bool ScaledValue::Describe(int index, FeatureInfo& info) {
  static constexpr const char* kNames[] = {"Unscaled Value", "Scaled Value", "Hi Value", "Lo Value"};
  Variable* const variables[] = {&unscaled, &scaled, &hi, &lo};
  if (index < 0 || index >= 4) return false;
  info = FeatureInfo{};
  info.name = kNames[index];
  info.dataType = feature_type::kFloat;
  info.feature = variables[index];
  return true;
}

void ScaledValue::ScaleUp() {
  const float low = lo.GetValue();
  scaled.SetValue(Finite(low + unscaled.GetValue() * (hi.GetValue() - low)));
}

float ScaledValue::PlaceOf(float value, float lo, float hi) {
  if (hi == lo) return 0.0f;
  const float place = Finite((value - lo) / (hi - lo));
  // Just the side of the smaller limit is held: over 0..10, -1 gives 0 but 12 stays 1.2; over
  // 10..0, -1 gives 1 and 12 stays -0.2.
  return hi > lo ? std::max(place, 0.0f) : std::min(place, 1.0f);
}

float ScaledValue::NormalisedOver(double value, double lo, double hi) {
  const double place = (value - lo) / (hi - lo);
  // Infinite arguments can make the quotient NaN, which std::clamp would let through.
  if (hi == lo || std::isnan(place)) return 0.0f;
  return static_cast<float>(std::clamp(place, 0.0, 1.0));
}
