// The document half of "Patch Parameter - Voltage": one double per program (volts), fed into the
// engine on "Signal Out". Its features: the value as "Scaled Value" and as its place over "Lo
// Value".."Hi Value" ("Unscaled Value"), which follow each other, the range (also the engine
// half's bounds for controller and host values), "Ignore Program Change" and the two names.
#pragma once

#include <memory>
#include <string>

#include "modules/ui/scaled_value.h"
#include "modules/ui/ui_param_in.h"

class ui_param_float_in : public ui_param_in {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "ui_param_float_in", schema 1

  explicit ui_param_float_in(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // 0 "Unscaled Value", 1 "Scaled Value", 2 "Hi Value", 3 "Lo Value", 4 "Ignore Program Change",
  // 5 "Short Name", 6 "Long Name".
  bool GetFeature(int index, FeatureInfo& info) override;
  // Then the engine half takes the range.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  void OnLoaded() override;
  // The engine's value becomes the live program's and "Scaled Value"'s.
  void Refresh() override;
  // Then "Scaled Value" shows the live value.
  void OnValueChanged(bool toEngine) override;

  // generic_parameter: over the range, held to 0..1 (0 for an empty range).
  float GetValueNormalised() const override;
  void SetValueNormalised(float normalised) override;
  // "%.3f" volts.
  std::string TextForNormalised(float normalised) const override;

  ScaledValue& Values() { return m_values; }

 protected:
  void OnFeatureChanged(generic_variable* feature) override;

 private:
  // Over the range as the plugs of "Lo Value" and "Hi Value" show it.
  double ValueForNormalised(float normalised) const;
  void PushBoundsToEngine();

  ScaledValue m_values{this};
  bool m_busy = false;
  bool m_refreshing = false;
};
