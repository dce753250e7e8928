#pragma once
// "Increment": its step features are controls, attached to what its "Increment" and
// "Decrement" plugs are linked to (a panel button's state).

#include "modules/ui/list_incrementor.h"

class ui_incrementor : public ListIncrementor<GuiSideModule::BoolOut> {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  explicit ui_incrementor(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }

 protected:
  void HandleFeatureEvent(generic_control* control) override { StepOnRelease(control); }
  void HandleFeatureChanged(generic_variable*) override {}
};
