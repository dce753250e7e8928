// "Moog Filter" (and the retired "Filter2 obsolete" and "Filter obs"): a resonant four-pole
// low-pass of four one-pole stages in series, with feedback from the last stage to the input and
// a soft clip on the last stage. Once a constant input has brought its whole output block to one
// value, it stops its output and sleeps.
#pragma once

#include <memory>
#include <vector>

#include "modules/signal/loop_rate.h"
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
    // Only at rates other than the reference: the feedback is the last stage delay samples ago
    // plus fraction of the difference to the sample before (negative: extrapolated).
    int delay = 1;
    float fraction = 0.0f;
  };
  // The last stage's recent values, newest first, for a feedback delayed by more than a sample.
  class FeedbackLine {
   public:
    void Push(float y) {
      newest_ = (newest_ + 1) & kMask;
      values_[newest_] = y;
    }
    // The value that many samples before the next (1: the last pushed).
    float Ago(int samples) const { return values_[(newest_ + 1 - samples) & kMask]; }

   private:
    static constexpr int kMask = 15;
    float values_[kMask + 1] = {};
    int newest_ = 0;
  };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_filter_biquad>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  const Stages& GetStages() const { return stages_; }
  Coefficients GetCoefficients() const { return coefficients_; }

 private:
  Coefficients CoefficientsOf(float pitch, float resonance) const;
  // The cutoff of a pitch sample, held below half the loop's rate.
  float LoopCutoffOf(float pitch) const;
  void ChooseRoutine(bool opening = false);
  template <bool kDelayedFeedback>
  void ChooseRoutineOf(bool opening);
  template <bool kDelayedFeedback, loop_rate::Ratio kRatio>
  void ChooseRoutineOf(bool opening);
  void SettleCheck();
  template <bool kDelayedFeedback, loop_rate::Ratio kRatio>
  void StreamingRoutine(int offset, int count);
  template <bool kDelayedFeedback, loop_rate::Ratio kRatio, bool kFlushStages>
  void FixedRoutine(int offset, int count);

  Stages stages_;
  FeedbackLine feedback_line_;
  // The stages run at the rate the formulas were tuned for (44.1 or 48 kHz) where the host's is
  // a half, two thirds, twice or four times it (22.05, 24, 32, 88.2, 96, 176.4, 192 kHz), and
  // play it step for step. Coefficients and the cutoff's limit are of the loop's rate.
  loop_rate::Changer rate_changer_;
  loop_rate::Ratio loop_ratio_ = loop_rate::Ratio::kSame;
  float loop_rate_ = 44100.0f;
  Coefficients coefficients_;
  const ULookup* kp_curve_ = nullptr;     // "Moog LP kp"
  const ULookup* scale_curve_ = nullptr;  // "Moog LP Scale"
  // Only at rates that the formulas were not tuned for: the tuning by f, for every cutoff.
  struct TuningCurves {
    const ULookup* k;
    const ULookup* feedback_scale;
    const ULookup* delay;
    const ULookup* clip;
  };
  TuningCurves tuning_{};
  bool tuned_ = false;
  float* signal_ = nullptr;
  float* pitch_ = nullptr;
  float* resonance_ = nullptr;
  float* output_ = nullptr;
  // "Mode" and "Boost/Cut" are declared for the document only.
  short unused_mode_ = 0;
  float* unused_boost_cut_ = nullptr;
};
