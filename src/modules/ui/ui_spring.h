#pragma once
// "Spring": when what "Mouse Down" is linked to falls to false (a knob let go), the value
// "Normalised Value" is linked to returns to "Reset Value".

#include "modules/ui/gui_side_module.h"

class ui_spring : public GuiSideModule {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  explicit ui_spring(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  bool GetFeature(int index, FeatureInfo& info) override;

 protected:
  void HandleFeatureEvent(generic_control* control) override;
  void HandleFeatureChanged(generic_variable*) override {}

 private:
  FloatOut m_value{this};
  BoolOut m_mouseDown{this};
  PlainFloat m_reset;
};
