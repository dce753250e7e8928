// The document half of "Patch Parameter - Level Out": the level its engine half measures, as a
// host parameter that is an output (one value, not one per program) and as features: "Scaled
// Value" in volts, dB or the VU stretch of "Scale", its place over "Lo Value".."Hi Value" (or on
// the VU scale, -20 to +3 dB) as "Unscaled Value", and the two names.
#pragma once

#include <string>

#include "modules/ui/scaled_value.h"
#include "modules/ui/ui_control2.h"

class ui_param_float_out : public ui_control2 {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "ui_param_float_out", schema 1

  enum Scale { kVolts, kDecibels, kVuStretch };

  explicit ui_param_float_out(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // 0 "Unscaled Value", 1 "Scaled Value", 2 "Hi Value", 3 "Lo Value", 4 "Scale", 5 "Short
  // Name", 6 "Long Name".
  bool GetFeature(int index, FeatureInfo& info) override;
  // The engine's level, in the units of "Scale", becomes the value; the host hears of it.
  void Refresh() override;

  // generic_parameter
  bool CanBeAutomated() const override { return true; }
  bool IsOutput() const override { return true; }
  int GetMidiController() const override { return 0; }
  int GetMidiNrpn() const override { return 0; }
  // Over the range as the plugs of "Lo Value" and "Hi Value" show it, held to 0..1.
  float GetValueNormalised() const override;

  ScaledValue& Values() { return m_values; }
  variable_addin<short, ExtraData_enum>& ScaleFeature() { return m_scale; }
  // The place of a level in dB on the VU scale: -20 dB is 0, -3 dB 0.4, +3 dB 1.
  static float VuStretch(float decibels);

 protected:
  void OnFeatureChanged(generic_variable* feature) override;

 private:
  ScaledValue m_values{this};
  variable_addin<short, ExtraData_enum> m_scale{this};
  bool m_busy = false;
};
