// "1 Pole HP": the one-pole filter with the high-pass output (the input minus the low-pass
// value); on a constant input it settles to 0.
#pragma once

#include <memory>

#include "modules/signal/ug_filter_1pole.h"

class ug_filter_1pole_hp : public ug_filter_1pole {
 public:
  ug_filter_1pole_hp() { low_pass_ = false; }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_filter_1pole_hp>(); }
};
