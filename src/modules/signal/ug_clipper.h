// "Clipper": holds a signal between a high and a low limit.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_clipper : public ug_base {
 public:
  enum Plug { kSignalIn, kHiLimit, kLoLimit, kSignalOut };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_clipper>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // Above the high limit the high limit, else below the low limit the low limit: with the low
  // limit above the high one, everything not above the high limit gives the low limit.
  static float Clip(float x, float high, float low) { return x > high ? high : (x < low ? low : x); }

 private:
  void ClipRoutine(int offset, int count);
  void HeldRoutine(int offset, int count);

  float* in_ = nullptr;
  float* high_ = nullptr;
  float* low_ = nullptr;
  float* out_ = nullptr;
};
