// "1 Pole LP": a one-pole low-pass whose cutoff follows "Pitch". On a constant input it starts
// at rest, settles to a constant output and sleeps. "1 Pole HP" is the same filter with the
// input minus the low-pass value as its output.
#pragma once

#include <memory>
#include <vector>

#include "modules/signal/ug_filter_base.h"

class ULookup;

class ug_filter_1pole : public ug_filter_base {
 public:
  enum Plug { kSignal, kPitch, kOutput, kFreqScale };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_filter_1pole>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  float GetState() const { return y_; }
  float GetCoefficient() const { return a_; }

 protected:
  bool low_pass_ = true;

 private:
  float CoefficientOf(float pitch) const;
  void ChooseRoutine();
  void SettleCheck();
  void StartAtSignal();
  template <bool kLowPass, bool kPitchStreams>
  void FilterRoutine(int offset, int count);
  void StaticRoutine(int offset, int count);

  float y_ = 0.0f;
  float a_ = 0.0f;
  const ULookup* curve_ = nullptr;  // "1 pole l"
  float* signal_ = nullptr;
  float* pitch_ = nullptr;
  float* output_ = nullptr;
};
