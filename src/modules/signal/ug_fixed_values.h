// "Fixed Values": each "Spare Value" output holds the voltage of its own value text, applied as
// the engine is built and sent on once as a static value; the module never computes.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_fixed_values : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_fixed_values>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
};
