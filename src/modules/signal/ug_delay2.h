// "Delay2": "Delay" with a modulation range of 0 to 10 V, from no delay to the whole line.
#pragma once

#include <memory>
#include <vector>

#include "modules/signal/ug_delay.h"

class ug_delay2 : public ug_delay {
 public:
  ug_delay2() : ug_delay(1.0f) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_delay2>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
};
