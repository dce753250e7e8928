#include "modules/signal/ug_filter_allpass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "modules/signal/curve_table.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_filter_allpass);

namespace {

constexpr double kPi = std::numbers::pi;

inline float Step(float x, ug_filter_allpass::Coefficients c, float& s1, float& s2) {
  const float v = x + c.k1 * s1 - c.k2 * s2;
  const float y = c.k2 * v - c.k1 * s1 + s2;
  s2 = s1;
  s1 = Flushed(v);
  return y;
}

}  // namespace

void ug_filter_allpass::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareSignalAndPitch(declarations, &signal_, &pitch_, "Controls the Filter's 'Cutoff'. 1 Volt per Octave");
  declarations.emplace_back(nullptr, "Resonance", DR_IN, PT_AUDIO, "5", "", 1,
                            "Controls the rollover frequency band width", &resonance_);
  DeclareOutput(declarations, &output_);
  DeclareFreqScale(declarations, 0);
}

void ug_filter_allpass::Open() {
  TakeSampleRate();
  radius_curve_ = &GetCurveTable(*this, "ug_filter_allpass A", -1, [](int i) { return std::exp(-2.0 * kPi * i / 512.0); });
  angle_curve_ = &GetCurveTable(*this, "ug_filter_allpass B", -1, [](int i) { return 2.0 * std::cos(2.0 * kPi * i / 512.0); });
  ug_base::Open();
  s1_ = 0.0f;
  s2_ = 0.0f;
  SetProcessRoutine(&ug_filter_allpass::StreamingControlsRoutine);
}

// The pole's angle is 2 pi w and its radius exp(-pi w q), w the cutoff over the sample rate.
ug_filter_allpass::Coefficients ug_filter_allpass::CoefficientsOf(float pitch, float resonance) const {
  const float q = std::clamp(resonance * 1.5f + 0.5f, 0.5f, 4.0f);
  const float w = std::min(static_cast<float>(CutoffOf(pitch) / sample_rate_), 0.5f);
  if (pitch >= 0.0f) {
    const float u = std::min(w * q, 1.0f);
    return {angle_curve_->Interpolate(w) * radius_curve_->Interpolate(u * 0.5f), radius_curve_->Interpolate(u)};
  }
  return {static_cast<float>(2.0 * std::exp(-kPi * w * q) * std::cos(2.0 * kPi * w)),
          static_cast<float>(std::exp(-2.0 * kPi * w * q))};
}

// At a pole radius of 1 the states would grow without bound while the output equals the input;
// they are held at 0 instead.
void ug_filter_allpass::SetCoefficients(Coefficients coefficients) {
  coefficients_ = coefficients;
  if (coefficients.Passes()) s1_ = s2_ = 0.0f;
}

void ug_filter_allpass::HandlePlugState(sample_clock, connector& from, state_type) {
  if (Feeds(from, kPitch) || Feeds(from, kResonance) || Feeds(from, kFreqScale)) {
    SetCoefficients(CoefficientsOf(Current(pitch_), Current(resonance_)));
  }
  if (Feeds(from, kSignal)) SetPlugState(kOutput, GetSampleClock(), ST_RUN);
  ChooseRoutine();
  if (settled_) {
    settled_ = false;
    SettleCheck();
  }
}

// A streaming pitch or resonance is read at every sample, so that the band moves with it.
void ug_filter_allpass::ChooseRoutine() {
  if (IsStreaming(kPitch) || IsStreaming(kResonance)) {
    SetProcessRoutine(&ug_filter_allpass::StreamingControlsRoutine);
  } else if (coefficients_.Passes()) {
    SetProcessRoutine(&ug_filter_allpass::PassRoutine);
  } else {
    SetProcessRoutine(&ug_filter_allpass::FixedRoutine);
  }
}

// A timer: resets states that are not finite, and once the input is constant and the filter has
// come to rest there, holds the output and lets the module sleep. The states settle to their
// rest value on the constant, so that the output does not jump when the input streams again.
void ug_filter_allpass::SettleCheck() {
  if (!std::isfinite(s1_)) s1_ = 0.0f;
  if (!std::isfinite(s2_)) s2_ = 0.0f;
  if (settled_) return;
  if (!IsStreaming(kSignal)) {
    const float x = Current(signal_);
    const Coefficients c = coefficients_;
    if (Flushed(c.k1 * s1_ + x - c.k2 * s2_) == s1_ || std::fabs(s1_ - s2_) < 1.5e-6f) {
      const double gain = 1.0 - static_cast<double>(c.k1) + static_cast<double>(c.k2);
      s1_ = s2_ = c.Passes() ? 0.0f : static_cast<float>(x / gain);
      rest_output_ = x;
      settled_ = true;
      ResetSleepCounter();
      SetProcessRoutine(&ug_filter_allpass::StaticRoutine);
      return;
    }
  }
  ScheduleCall(OneSecondLater(), &ug_filter_allpass::SettleCheck);
}

void ug_filter_allpass::FixedRoutine(int offset, int count) {
  float s1 = s1_;
  float s2 = s2_;
  const Coefficients c = coefficients_;
  UnrolledByFour(offset, count, [&](int i) { output_[i] = Step(signal_[i], c, s1, s2); });
  s1_ = s1;
  s2_ = s2;
}

void ug_filter_allpass::StreamingControlsRoutine(int offset, int count) {
  float s1 = s1_;
  float s2 = s2_;
  for (int i = offset; i < offset + count; ++i) {
    const Coefficients c = CoefficientsOf(pitch_[i], resonance_[i]);
    if (c.Passes()) {
      s1 = s2 = 0.0f;
      output_[i] = signal_[i];
    } else {
      output_[i] = Step(signal_[i], c, s1, s2);
    }
  }
  s1_ = s1;
  s2_ = s2;
}

void ug_filter_allpass::PassRoutine(int offset, int count) { std::copy_n(signal_ + offset, count, output_ + offset); }

void ug_filter_allpass::StaticRoutine(int offset, int count) { HoldOutput(kOutput, output_, rest_output_, offset, count); }
