// "Sample and Hold": takes "Audio" at each rising crossing of "Hold" above 0 V and holds it.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_sample_hold : public ug_base {
 public:
  enum Plug { kAudio, kHold, kOutput };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_sample_hold>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

 private:
  void HoldRoutine(int offset, int count);

  float* audio_ = nullptr;
  float* hold_ = nullptr;
  float* out_ = nullptr;
  // Set once "Hold" was at or below 0 V: only a crossing after that takes a sample.
  bool armed_ = false;
  float held_ = 0.0f;
};
