// "NOT Gate": the inverse logic level of its input, jumping at the sample of the crossing.
#pragma once

#include <memory>

#include "modules/signal/ug_generic_1_1.h"

class ug_logic_not : public ug_generic_1_1 {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_logic_not>(); }
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  void Process(int offset, int count) override;

 private:
  // The input's logic level at the module's clock; a change flips the output.
  void Reevaluate();

  bool high_ = false;
  float level_ = 0.5f;
  state_type input_state_ = ST_STOP;
};
