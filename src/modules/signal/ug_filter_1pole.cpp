/*
 * Runs a one-pole recursion that moves y_ towards the input by a factor 1 - a_ per sample and puts
 * out either y_ or the input minus y_. Changes on pitch or frequency scale refresh a_, and each
 * state change picks the routine again. A timer looks for rest on a constant input and then hands
 * over to the static routine, which ends in sleep. The next state change wakes the filter and
 * restarts that timer.
 */
#include "modules/signal/ug_filter_1pole.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "modules/signal/curve_table.h"
#include "modules/signal/oscillator_pitch.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_filter_1pole);

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A cutoff of 0 gives 1, which freezes y; 441 Hz at 44100 Hz gives exp(-0.0628), about 0.939.
double PoleOf(double cutoff, double sample_rate) { return std::exp(-kTwoPi * cutoff / sample_rate); }

}  // namespace

void ug_filter_1pole::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareSignalAndPitch(declarations, &signal_, &pitch_, kSwitchablePitchText);
  DeclareOutput(declarations, &output_);
  DeclareFreqScale(declarations, 1);
}

void ug_filter_1pole::Open() {
  TakeSampleRate();
  ScheduleCall(GetSampleClock(), &ug_filter_1pole::StartAtSignal);
  const double rate = sample_rate_;
  // Needs the sample rate taken above. The cap matters only at low rates: the 10 V point is 14080
  // Hz, above 0.495 of the rate only below about 28.4 kHz.
  curve_ = &GetCurveTable(*this, "1 pole l", TruncatedSampleRate(sample_rate_), [rate](int i) {
    return PoleOf(std::min(OctaveCutoffAtPoint(i), kMostCutoff * rate), rate);
  });
  ug_base::Open();
  y_ = 0.0f;
  // The routine that reads pitch per sample comes first because a_ is not computed until a state
  // change arrives.
  SetProcessRoutine(low_pass_ ? &ug_filter_1pole::FilterRoutine<true, true>
                              : &ug_filter_1pole::FilterRoutine<false, true>);
}

// The filter starts at rest on a constant input; on a streaming one it starts from 0. The
// input's own state may not have arrived yet at the first sample: its source tells.
void ug_filter_1pole::StartAtSignal() {
  if (!SourceStreams(kSignal)) y_ = Current(signal_);
}

float ug_filter_1pole::CoefficientOf(float pitch) const {
  // The curve spans 0 to 10 V in octaves only, so negative pitch and the kHz scale are computed
  // directly.
  if (pitch >= 0.0f && !PerKilohertz()) return curve_->Interpolate(std::min(pitch, 1.0f));
  return static_cast<float>(PoleOf(static_cast<float>(HeldCutoffOf(pitch)), sample_rate_));
}

void ug_filter_1pole::HandlePlugState(sample_clock, connector& from, state_type) {
  if (Feeds(from, kPitch) || Feeds(from, kFreqScale)) a_ = CoefficientOf(Current(pitch_));
  if (Feeds(from, kSignal)) SetPlugState(kOutput, GetSampleClock(), ST_RUN);
  ChooseRoutine();
  // settled_ is true exactly while no check is pending, so this never starts a second timer chain.
  if (settled_) {
    settled_ = false;
    SettleCheck();
  }
}

void ug_filter_1pole::ChooseRoutine() {
  const bool streams = IsStreaming(kPitch);
  if (low_pass_) {
    SetProcessRoutine(streams ? &ug_filter_1pole::FilterRoutine<true, true> : &ug_filter_1pole::FilterRoutine<true, false>);
  } else {
    SetProcessRoutine(streams ? &ug_filter_1pole::FilterRoutine<false, true> : &ug_filter_1pole::FilterRoutine<false, false>);
  }
}

// A timer: resets a state that is not finite, and once the input is constant and the filter has
// come to rest there, holds the output and lets the module sleep.
void ug_filter_1pole::SettleCheck() {
  if (!std::isfinite(y_)) y_ = 0.0f;
  if (settled_) return;
  if (!IsStreaming(kSignal)) {
    const float x = Current(signal_);
    // Either the next step would leave y_ unchanged in float, or y_ is within 1e-6 of the input.
    if (x + a_ * (y_ - x) == y_ || std::fabs(x - y_) < 1e-6f) {
      y_ = x;
      settled_ = true;
      ResetSleepCounter();
      SetProcessRoutine(&ug_filter_1pole::StaticRoutine);
      return;
    }
  }
  ScheduleCallAfter(OneSecond(), &ug_filter_1pole::SettleCheck);
}

template <bool kLowPass, bool kPitchStreams>
void ug_filter_1pole::FilterRoutine(int offset, int count) {
  float y = y_;
  const float fixed = a_;
  const auto step = [&](int i) {
    const float x = signal_[i];
    const float a = kPitchStreams ? CoefficientOf(pitch_[i]) : fixed;
    y = Flushed(x + a * (y - x));
    output_[i] = kLowPass ? y : x - y;
  };
  if constexpr (kPitchStreams) {
    for (int i = offset; i < offset + count; ++i) step(i);
  } else {
    UnrolledByFour(offset, count, step);
  }
  y_ = y;
}

void ug_filter_1pole::StaticRoutine(int offset, int count) {
  // At rest y_ equals the input, so the high-pass difference is 0.
  HoldOutput(kOutput, output_, low_pass_ ? y_ : 0.0f, offset, count);
}
