// "Comparator": "Hi Out Val" while input A is above input B, else "Lo Out Val" (equal inputs
// give the low value).
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_comparator : public ug_base {
 public:
  enum Plug { kInputA, kInputB, kOutput, kHiOutVal, kLoOutVal };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_comparator>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

 private:
  // The output for two samples; the values are read each time, in volts.
  float Compare(float a, float b) const {
    return static_cast<float>((a > b ? high_value_ : low_value_) * 0.1);
  }
  // A non-streaming input is read once, at the span's first sample.
  template <bool kAStreams, bool kBStreams>
  void CompareRoutine(int offset, int count);
  void HeldRoutine(int offset, int count);

  float* a_ = nullptr;
  float* b_ = nullptr;
  float* out_ = nullptr;
  double high_value_ = 0.5;
  double low_value_ = -0.5;
};
