#pragma once
// "Increment2": its step features are variables that other modules' outputs drive.

#include "modules/ui/list_incrementor.h"

class ui_incrementor2 : public ListIncrementor<GuiSideModule::BoolIn> {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  explicit ui_incrementor2(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }

 protected:
  void HandleFeatureEvent(generic_control*) override {}
  void HandleFeatureChanged(generic_variable* feature) override { StepOnRelease(feature); }
};
