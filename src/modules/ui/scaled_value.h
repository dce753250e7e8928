// The four float features of the voltage patch parameters: "Scaled Value" (volts), "Unscaled
// Value" (its place over the range), "Hi Value" and "Lo Value" (the range, 10 and 0 at first),
// each telling its owner when it changes, and the arithmetic between them. No value these write
// is NaN or infinite: an empty range gives the place 0.
#pragma once

#include "document/variable.h"

class ScaledValue {
 public:
  using Variable = variable_addin<float, ExtraData_none>;

  explicit ScaledValue(has_features* owner) : unscaled(owner), scaled(owner), hi(owner, 10.0f), lo(owner) {}

  // Features 0 to 3: "Unscaled Value", "Scaled Value", "Hi Value", "Lo Value".
  bool Describe(int index, FeatureInfo& info);
  // The variable sets "Scaled Value" from the place ("Unscaled Value", "Hi Value", "Lo Value").
  bool MovesScaled(const generic_variable* feature) const {
    return feature == &unscaled || feature == &hi || feature == &lo;
  }
  // "Scaled Value" := lo + place x (hi - lo).
  void ScaleUp();
  // "Unscaled Value" := the place of "Scaled Value": never below 0 over a rising range, never
  // above 1 over a falling one (no other limit).
  void ScaleDown() { unscaled.SetValue(PlaceOf(scaled.GetValue(), lo.GetValue(), hi.GetValue())); }

  // The place of the value over lo..hi, held as ScaleDown holds it.
  static float PlaceOf(float value, float lo, float hi);
  // The place held to 0..1, for the host.
  static float NormalisedOver(double value, double lo, double hi);

  Variable unscaled;
  Variable scaled;
  Variable hi;
  Variable lo;
};
