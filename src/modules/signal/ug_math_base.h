// Modules that combine two audio inputs into one output: "Multiply", "Divide", "Subtract",
// "Ring Modulator" and "Level Adj", "Quantiser". The base picks, from the stream states of the
// inputs, an operation for both inputs streaming or for one of them static, or computes one
// sample, holds it and sleeps when neither streams; a module type supplies only its arithmetic.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_math_base : public ug_base {
 public:
  enum Plug { kInput1, kInput2, kOutput };

  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  // A product of two voices' signals is computed per voice.
  bool NeedsPolyphony() const override;

  // Each writes the output over the span; the static variants read their static input at the
  // span's first sample.
  virtual void ProcessBothStreaming(int offset, int count) = 0;
  virtual void ProcessInput2Static(int offset, int count) = 0;
  virtual void ProcessInput1Static(int offset, int count) = 0;

 protected:
  struct InputDeclaration {
    const char* name;
    const char* default_text;
    int flags;
    const char* description;
  };

  // With the zero shortcut a constant 0 on either input holds the output and sleeps, whatever
  // the other input does (the products).
  explicit ug_math_base(bool zero_shortcut = false) : zero_shortcut_(zero_shortcut) {}
  void DeclareMathPlugs(std::vector<InterfaceObject>& declarations, const InputDeclaration& input1,
                        const InputDeclaration& input2, const char* output_name, const char* output_default);

  float* in1_ = nullptr;
  float* in2_ = nullptr;
  float* out_ = nullptr;

 private:
  void ComputeOnce(int offset, int count);
  void Hold(int offset, int count);
  void CountTowardSleep(int count);
  float Current(const float* input) const { return input[GetSamplePosition()]; }

  bool zero_shortcut_;
  bool zero_held_ = false;  // by the zero shortcut: the held value is no NaN
  float held_ = 0.0f;
};

// The three operations from a module type's arithmetic: Module::Apply (a, b) on samples, and
// Module::WithInput1 (a) / Module::WithInput2 (b) giving the operation on the other input with one
// input fixed (a module type may define its own, to precompute).
template <class Module>
class ug_math_operation : public ug_math_base {
 public:
  using ug_math_base::ug_math_base;

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Module>(); }

  void ProcessBothStreaming(int offset, int count) override {
    for (int i = offset; i < offset + count; ++i) out_[i] = Module::Apply(in1_[i], in2_[i]);
  }
  void ProcessInput2Static(int offset, int count) override {
    const auto operation = Module::WithInput2(in2_[offset]);
    for (int i = offset; i < offset + count; ++i) out_[i] = operation(in1_[i]);
  }
  void ProcessInput1Static(int offset, int count) override {
    const auto operation = Module::WithInput1(in1_[offset]);
    for (int i = offset; i < offset + count; ++i) out_[i] = operation(in2_[i]);
  }

  static auto WithInput1(float a) {
    return [a](float b) { return Module::Apply(a, b); };
  }
  static auto WithInput2(float b) {
    return [b](float a) { return Module::Apply(a, b); };
  }
};

// "Multiply": V1 x V2.
class ug_math_mult : public ug_math_operation<ug_math_mult> {
 public:
  ug_math_mult() : ug_math_operation(true) {}
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  static float Apply(float a, float b) { return a * b * 10.0f; }
};

// "Divide": V1 / V2; a divisor of 0 gives the IEEE result.
class ug_math_div : public ug_math_operation<ug_math_div> {
 public:
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  static float Apply(float a, float b) { return a / b * 0.1f; }
  static auto WithInput1(float a) {
    return [scaled = a * 0.1f](float b) { return scaled / b; };
  }
  static auto WithInput2(float b) {
    return [factor = 0.1f / b](float a) { return a * factor; };
  }
};

// "Subtract": V1 - V2.
class ug_math_sub : public ug_math_operation<ug_math_sub> {
 public:
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  static float Apply(float a, float b) { return a - b; }
};

// "Ring Modulator" and "Level Adj": V1 x V2 / 10.
class ug_multiplier : public ug_math_operation<ug_multiplier> {
 public:
  ug_multiplier() : ug_math_operation(true) {}
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  static float Apply(float a, float b) { return a * b; }
};

// "Quantiser": the input rounded to the nearest multiple of the step, halves upward; a step of
// 0 V or less acts as 1e-8 V.
class ug_quantiser : public ug_math_operation<ug_quantiser> {
 public:
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  static float Step(float step) { return step > 1e-9f ? step : 1e-9f; }
  static float Apply(float a, float b) {
    const float s = Step(b);
    return s * std::floor((a + s * 0.5f) / s);
  }
  static auto WithInput2(float b) {
    const float s = Step(b);
    return [s, inverse = 1.0f / s, half = s * 0.5f](float a) { return s * std::floor((a + half) * inverse); };
  }
};
