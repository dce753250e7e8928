#pragma once
// "Scaler": a 0..1 value to the range from "Lo Value" to "Hi Value", and a value of the range
// back to 0..1 (without limits either way).

#include "modules/ui/gui_side_module.h"

class ui_scaler : public GuiSideModule {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  explicit ui_scaler(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The plain module's alone: its feature plugs came with its first version.
  void UpgradeFromVersion(int version) override;
  bool GetFeature(int index, FeatureInfo& info) override;

 protected:
  void HandleFeatureEvent(generic_control* control) override;
  void HandleFeatureChanged(generic_variable* feature) override;

 private:
  FloatIn m_unscaled{this};
  FloatOut m_scaled{this};
  FloatIn m_hi{this};
  FloatIn m_lo{this};
};
