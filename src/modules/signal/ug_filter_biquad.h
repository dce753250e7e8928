// "Moog Filter" (and the retired "Filter2 obsolete" and "Filter obs"): a resonant four-pole
// low-pass of four one-pole stages in series, with feedback from the last stage to the input and
// a soft clip on the last stage. Once a constant input has brought its whole output block to one
// value, it stops its output and sleeps.
#pragma once

#include <memory>
#include <vector>

#include "modules/signal/ladder_rate_compensation.h"
#include "modules/signal/ug_filter_base.h"

class ULookup;

class ug_filter_biquad : public ug_filter_base {
 public:
  enum Plug { kSignal, kPitch, kResonance, kOutput, kMode, kBoostCut, kFreqScale };
  struct Stages {
    float input = 0.0f;  // the previous input of stage 1 (after the feedback)
    float y1 = 0.0f;
    float previous_y1 = 0.0f;
    float y2 = 0.0f;
    float previous_y2 = 0.0f;
    float y3 = 0.0f;
    float previous_y3 = 0.0f;
    float y4 = 0.0f;
  };
  static constexpr float kClip = 0.16666667f;  // the cube's share in the last stage's clip
  struct Coefficients {
    float p = 0.0f;
    float k = 0.0f;
    float feedback = 0.0f;
    float clip = kClip;
  };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_filter_biquad>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  const Stages& GetStages() const { return stages_; }
  Coefficients GetCoefficients() const { return coefficients_; }

 private:
  Coefficients CoefficientsOf(float pitch, float resonance) const;
  void ChooseRoutine();
  void SettleCheck();
  void StreamingRoutine(int offset, int count);
  template <bool kFlushStages>
  void FixedRoutine(int offset, int count);

  Stages stages_;
  Coefficients coefficients_;
  const ULookup* kp_curve_ = nullptr;     // "Moog LP kp"
  const ULookup* scale_curve_ = nullptr;  // "Moog LP Scale"
  // Only at rates that the formulas were not tuned for: the clip by pitch, and the feedback
  // scale's factor by f for cutoffs that do not come from the pitch curves.
  const ULookup* clip_curve_ = nullptr;
  const ULookup* rate_scale_curve_ = nullptr;
  LadderRateCompensation compensation_{0.0};
  float* signal_ = nullptr;
  float* pitch_ = nullptr;
  float* resonance_ = nullptr;
  float* output_ = nullptr;
  // "Mode" and "Boost/Cut" are declared for the document only.
  short unused_mode_ = 0;
  float* unused_boost_cut_ = nullptr;
};
