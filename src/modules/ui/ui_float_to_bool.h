#pragma once
// "Float To Bool": "Out" is true while "In" is above 0; a linked bool turning true sets "In" to
// 10, turning false to 0.

#include "modules/ui/gui_side_module.h"

class ui_float_to_bool : public GuiSideModule {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  explicit ui_float_to_bool(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  bool GetFeature(int index, FeatureInfo& info) override;

 protected:
  void HandleFeatureEvent(generic_control* control) override;
  void HandleFeatureChanged(generic_variable* feature) override;
  void UpdateOutput() override { m_out.SetValue(m_in.GetValue() > 0.0f); }

 private:

  FloatIn m_in{this};
  BoolOut m_out{this};
};
