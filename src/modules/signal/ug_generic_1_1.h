// Modules with one audio input and one audio output whose whole behaviour is a per-sample
// operation: "Inverter", "Rectifier", "Ceil", "Floor" (and types elsewhere built the same way).
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_generic_1_1 : public ug_base {
 public:
  enum Plug { kSignalIn, kSignalOut };

  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // The operation over the span.
  virtual void Process(int offset, int count) = 0;

 protected:
  float* in_ = nullptr;
  float* out_ = nullptr;

 private:
  void ProcessTowardSleep(int offset, int count);
};

// The operation from a module type's Module::Apply (x) on samples.
template <class Module>
class ug_generic_operation : public ug_generic_1_1 {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Module>(); }
  void Process(int offset, int count) override {
    for (int i = offset; i < offset + count; ++i) out_[i] = Module::Apply(in_[i]);
  }
};

class ug_inverter : public ug_generic_operation<ug_inverter> {
 public:
  static float Apply(float x) { return -x; }
};

class ug_rectifier : public ug_generic_operation<ug_rectifier> {
 public:
  static float Apply(float x) { return std::fabs(x); }
};

// Whole volts, rounding up; an input less than 6e-7 V above a whole volt gives that volt, so that
// float noise on a whole volt does not round it away.
class ug_math_ceil : public ug_generic_operation<ug_math_ceil> {
 public:
  static float Apply(float x) { return 0.1f * std::ceil(10.0f * x - 6e-7f); }
};

// Whole volts, rounding down; an input less than 6e-7 V below a whole volt gives that volt.
class ug_math_floor : public ug_generic_operation<ug_math_floor> {
 public:
  static float Apply(float x) { return 0.1f * std::floor(10.0f * x + 6e-7f); }
};
