// "1 KHz Tone": a fixed 1 kHz sine of 5 V peak that never sleeps.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_test_tone : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_test_tone>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock, connector&, state_type) override {}

 private:
  void ToneRoutine(int offset, int count);

  float* out_ = nullptr;
  float angle_ = 0.0f;
  float step_ = 0.0f;
};
