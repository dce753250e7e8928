#include "modules/signal/ug_filter_allpass.h"

#include <algorithm>
#include <array>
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

// The direct form's output with no input from its states s1 and s2: rows of the output now and
// one sample on. Their determinant is (1 - k2)^2 (k1^2 - (1 + k2)^2), not 0 below a radius of 1.
struct ResponseRows {
  explicit ResponseRows(ug_filter_allpass::Coefficients c) {
    const double k1 = c.k1;
    const double k2 = c.k2;
    now = {k1 * (k2 - 1.0), 1.0 - k2 * k2};
    next = {1.0 - k2 * k2 - k1 * k1 * (1.0 - k2), k1 * k2 * (1.0 - k2)};
  }
  std::array<double, 2> now;
  std::array<double, 2> next;
};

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
  band_state_.Reset();
  band_runs_ = true;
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

// The same poles in the state-variable form, whose all-pass output is x - 2 k band: through the
// bilinear transform back, g^2 = (1 - k1 + k2) / (1 + k1 + k2) and g k = 2 (1 - k2) / (1 + k1 + k2).
// From 0 V up these come from the fixed routine's coefficients, so that both routines play one
// filter. Below 0 V the cutoff falls to a fraction of a hertz, where both k are so near their
// ends that their float sums are rounding alone: there they come in double from the radius r and
// the angle (k1 = 2 r cos(2 pi w), k2 = r^2), written so that nothing cancels. g is 0 where the
// radius is 1, and the input passes.
TrapezoidalSvf::Coefficients ug_filter_allpass::BandOf(float pitch, float resonance) const {
  double low = 0.0;       // 1 - k1 + k2
  double high = 0.0;      // 1 + k1 + k2
  double one_less = 0.0;  // 1 - k2
  if (!(pitch < 0.0f)) {
    const Coefficients c = CoefficientsOf(pitch, resonance);
    low = 1.0 - static_cast<double>(c.k1) + static_cast<double>(c.k2);
    high = 1.0 + static_cast<double>(c.k1) + static_cast<double>(c.k2);
    one_less = 1.0 - static_cast<double>(c.k2);
  } else {
    const double q = std::clamp(static_cast<double>(resonance) * 1.5 + 0.5, 0.5, 4.0);
    const double w = std::min(CutoffOf(pitch) / sample_rate_, 0.5);
    const double radius = std::exp(-kPi * w * q);
    const double below_one = -std::expm1(-kPi * w * q);
    const double half_angle = std::sin(kPi * w);
    const double turn = 4.0 * radius * half_angle * half_angle;
    low = below_one * below_one + turn;
    high = (1.0 + radius) * (1.0 + radius) - turn;
    one_less = below_one * (1.0 + radius);
  }
  if (!(low > 0.0) || !(high > 0.0) || !(one_less > 0.0)) return {};
  const double g = std::sqrt(low / high);
  return TrapezoidalSvf::For(g, 2.0 * one_less / (high * g));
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
  const bool streams = IsStreaming(kPitch) || IsStreaming(kResonance);
  if (streams && !band_runs_) CarryStatesIntoBand();
  if (!streams && band_runs_) CarryBandIntoStates();
  band_runs_ = streams;
  if (streams) {
    SetProcessRoutine(&ug_filter_allpass::StreamingControlsRoutine);
  } else if (coefficients_.Passes()) {
    SetProcessRoutine(&ug_filter_allpass::PassRoutine);
  } else {
    SetProcessRoutine(&ug_filter_allpass::FixedRoutine);
  }
}

void ug_filter_allpass::CarryStatesIntoBand() {
  const Coefficients c = coefficients_;
  if (c.Passes()) {
    band_state_.Reset();
    return;
  }
  const TrapezoidalSvf::Coefficients band = BandOf(Current(pitch_), Current(resonance_));
  if (band.g == 0.0) {
    band_state_.Reset();
    return;
  }
  const ResponseRows rows(c);
  const double first = rows.now[0] * s1_ + rows.now[1] * s2_;
  const double second = rows.next[0] * s1_ + rows.next[1] * s2_;
  band_state_.SetBandWithoutInput(band, {first / (-2.0 * band.k), second / (-2.0 * band.k)});
}

void ug_filter_allpass::CarryBandIntoStates() {
  const Coefficients c = coefficients_;
  s1_ = s2_ = 0.0f;
  const TrapezoidalSvf::Coefficients band = BandOf(Current(pitch_), Current(resonance_));
  if (c.Passes() || band.g == 0.0) return;
  const TrapezoidalSvf::Response response = band_state_.BandWithoutInput(band);
  const double first = -2.0 * band.k * response[0];
  const double second = -2.0 * band.k * response[1];
  const ResponseRows rows(c);
  const double determinant = rows.now[0] * rows.next[1] - rows.now[1] * rows.next[0];
  const auto s1 = static_cast<float>((rows.next[1] * first - rows.now[1] * second) / determinant);
  const auto s2 = static_cast<float>((rows.now[0] * second - rows.next[0] * first) / determinant);
  if (std::isfinite(s1) && std::isfinite(s2)) {
    s1_ = s1;
    s2_ = s2;
  }
}

// A timer: resets states that are not finite, and once the input is constant and the filter has
// come to rest there, holds the output and lets the module sleep. The states settle to their
// rest value on the constant, so that the output does not jump when the input streams again.
void ug_filter_allpass::SettleCheck() {
  if (!band_state_.IsFinite()) band_state_.Reset();
  // While the controls stream the direct form's states are read from the band's.
  if (band_runs_) CarryBandIntoStates();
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
      band_runs_ = false;
      settled_ = true;
      ResetSleepCounter();
      SetProcessRoutine(&ug_filter_allpass::StaticRoutine);
      return;
    }
  }
  ScheduleCallAfter(OneSecond(), &ug_filter_allpass::SettleCheck);
}

void ug_filter_allpass::FixedRoutine(int offset, int count) {
  float s1 = s1_;
  float s2 = s2_;
  const Coefficients c = coefficients_;
  UnrolledByFour(offset, count, [&](int i) { output_[i] = Step(signal_[i], c, s1, s2); });
  s1_ = s1;
  s2_ = s2;
}

// The coefficients follow the last sample's controls, for the settle check and the fixed routine.
void ug_filter_allpass::StreamingControlsRoutine(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) {
    const TrapezoidalSvf::Coefficients band = BandOf(pitch_[i], resonance_[i]);
    const float x = signal_[i];
    if (band.g == 0.0) {
      band_state_.Reset();
      output_[i] = x;
    } else {
      output_[i] = static_cast<float>(x - 2.0 * band.k * band_state_.Band(x, band));
    }
  }
  if (count > 0) coefficients_ = CoefficientsOf(pitch_[offset + count - 1], resonance_[offset + count - 1]);
}

void ug_filter_allpass::PassRoutine(int offset, int count) { std::copy_n(signal_ + offset, count, output_ + offset); }

void ug_filter_allpass::StaticRoutine(int offset, int count) { HoldOutput(kOutput, output_, rest_output_, offset, count); }
