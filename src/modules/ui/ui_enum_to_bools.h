#pragma once
// "List To Bools": one list value to a row of bool outputs and back. The outputs are "Spare"
// plugs that carry their controls themselves, each taking the name of what it is linked to,
// with a free one always left; list value n switches on the output at plug position n + 1 (the
// list plug stands first) and switches off the one switched on before.

#include "modules/ui/gui_side_module.h"

class ui_enum_to_bools : public GuiSideModule {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  explicit ui_enum_to_bools(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The list plug, then the first "Spare" output.
  void AddFeaturePlugs() override;
  bool GetFeature(int index, FeatureInfo& info) override;

 protected:
  void HandleFeatureEvent(generic_control* control) override;
  void HandleFeatureChanged(generic_variable* feature) override;
  // The output at plug position "List" + 1 on, then the one switched on before off.
  void UpdateOutput() override;

 private:
  // The bool control that the plug at the position carries; null when there is none.
  BoolOut* ControlAt(int position) const;
  // Whether one of this module's plugs still carries the control (a spare may have gone).
  bool Carries(const generic_control* control) const;

  ListIn m_list{this};
  BoolOut* m_lastOn = nullptr;
};
