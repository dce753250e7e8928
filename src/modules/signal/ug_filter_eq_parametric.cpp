#include "modules/signal/ug_filter_eq_parametric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_filter_eq_parametric);

namespace {

constexpr double kHalfLn2 = 0.34657359027997264;
// The streaming routine's narrowest band, in octaves (a Q of about 144).
constexpr double kLeastBandwidth = 0.01;
// The output history's denormal guard: small enough that no value above 1e-11 changes.
constexpr float kHistoryGuard = 1e-20f;

inline float Guarded(float y) { return (y + kHistoryGuard) - kHistoryGuard; }

// Each input term is paired with its output term, so that a set whose b equal its a (no boost)
// gives the input back exactly.
inline float Step(float x, const ug_filter_eq_parametric::Coefficients& c, ug_filter_eq_parametric::History& h) {
  const float y = Guarded(c.b0 * x + (c.b1 * h.x1 - c.a1 * h.y1) + (c.b2 * h.x2 - c.a2 * h.y2));
  h.x2 = h.x1;
  h.x1 = x;
  h.y2 = h.y1;
  h.y1 = y;
  return y;
}

bool IsFinite(const ug_filter_eq_parametric::Coefficients& c) {
  return std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2) && std::isfinite(c.a1) &&
         std::isfinite(c.a2);
}

bool IsFinite(const ug_filter_eq_parametric::History& h) {
  return std::isfinite(h.x1) && std::isfinite(h.x2) && std::isfinite(h.y1) && std::isfinite(h.y2);
}

// At rest on x: the histories hold it (within a tolerance), or the next step changes nothing.
bool AtRest(float x, const ug_filter_eq_parametric::Coefficients& c, const ug_filter_eq_parametric::History& h) {
  constexpr float kRestLevel = 1e-6f;
  if (std::fabs(h.x1 - x) + std::fabs(h.x2 - x) + std::fabs(h.y1 - x) + std::fabs(h.y2 - x) < kRestLevel) return true;
  ug_filter_eq_parametric::History next = h;
  return h.x1 == x && h.x2 == x && h.y1 == h.y2 && Step(x, c, next) == h.y1;
}

}  // namespace

void ug_filter_eq_parametric::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareSignalAndPitch(declarations, &signal_, &pitch_, kSwitchablePitchText);
  declarations.emplace_back(nullptr, "Resonance", DR_IN, PT_AUDIO, "5", "", 1, kEmphasisText, &resonance_);
  DeclareOutput(declarations, &output_);
  DeclareModeAndBoostCut(declarations, &mode_, &boost_cut_, 0);
  DeclareFreqScale(declarations, 0);
}

void ug_filter_eq_parametric::Open() {
  TakeSampleRate();
  ug_base::Open();
  SetProcessRoutine(&ug_filter_eq_parametric::StreamingControlsRoutine);
  band_runs_ = true;
  history_ = {};
  band_state_.Reset();
  static_value_ = 0.0f;
  ScheduleCall(GetSampleClock(), &ug_filter_eq_parametric::StartAtSignal);
}

// The filter starts at rest on a constant input; on a streaming one it starts from 0. The
// input's own state may not have arrived yet at the first sample: its source tells.
void ug_filter_eq_parametric::StartAtSignal() {
  if (!SourceStreams(kSignal)) RestOn(Current(signal_));
  SettleCheck();
}

// Histories and the held output at the value (0 for one that is not finite).
void ug_filter_eq_parametric::RestOn(float value) {
  static_value_ = std::isfinite(value) ? value : 0.0f;
  history_ = {static_value_, static_value_, static_value_, static_value_};
  if (band_runs_) CarryHistoryIntoBand();
}

// The peaking equaliser: computed in double, kept as floats. A centre at or below 0 Hz or a
// bandwidth at or below 0 is the identity (the limit of the set there).
ug_filter_eq_parametric::Coefficients ug_filter_eq_parametric::CoefficientsOf(float pitch, float resonance,
                                                                              float boost) const {
  // Held below the Nyquist frequency, where sin w reaches 0.
  const double centre = HeldCutoffOf(pitch);
  const double bandwidth = static_cast<double>(resonance) * 10.0;
  if (!(centre > 0.0) || !(bandwidth > 0.0)) return {};
  const double a = std::pow(10.0, static_cast<double>(boost) * 100.0 * 0.025);
  const double w = 2.0 * std::numbers::pi * centre / sample_rate_;
  const double sin_w = std::sin(w);
  const double alpha = sin_w * std::sinh(kHalfLn2 * bandwidth * w / sin_w);
  const double a0 = 1.0 + alpha / a;
  const double b1 = -2.0 * std::cos(w) / a0;
  const Coefficients set{static_cast<float>((1.0 + alpha * a) / a0), static_cast<float>(b1),
                         static_cast<float>((1.0 - alpha * a) / a0), static_cast<float>(b1),
                         static_cast<float>((1.0 - alpha / a) / a0)};
  return IsFinite(set) ? set : coefficients_;
}

// The same band with the centre prewarped, g = tan(w / 2), and k = 1 / (Q A), whose band output
// adds k (A^2 - 1) of itself. A bandwidth at or below 0 is held at the narrowest band: brought
// down to 0 it narrows on, where the set above would jump to the identity.
ug_filter_eq_parametric::MovingBand ug_filter_eq_parametric::MovingBandOf(float pitch, float resonance,
                                                                          float boost) const {
  const double centre = HeldCutoffOf(pitch);
  if (!(centre > 0.0)) return {};
  double bandwidth = static_cast<double>(resonance) * 10.0;
  if (!(bandwidth > kLeastBandwidth)) bandwidth = kLeastBandwidth;
  const double a = std::pow(10.0, static_cast<double>(boost) * 100.0 * 0.025);
  const double w = 2.0 * std::numbers::pi * centre / sample_rate_;
  const double k = 2.0 * std::sinh(kHalfLn2 * bandwidth * w / std::sin(w)) / a;
  const MovingBand band{TrapezoidalSvf::For(std::tan(0.5 * w), k), k * (a * a - 1.0)};
  const bool finite = std::isfinite(band.svf.a1) && std::isfinite(band.svf.a2) && std::isfinite(band.svf.a3) &&
                      std::isfinite(band.gain);
  return finite ? band : moving_band_;
}

void ug_filter_eq_parametric::CarryHistoryIntoBand() {
  moving_band_ = MovingBandOf(Current(pitch_), Current(resonance_), Current(boost_cut_));
  if (moving_band_.gain == 0.0) {
    band_state_.Reset();
    return;
  }
  const Coefficients& c = coefficients_;
  const History& h = history_;
  const double first = c.b1 * h.x1 + c.b2 * h.x2 - c.a1 * h.y1 - c.a2 * h.y2;
  const double second = c.b2 * h.x1 - c.a2 * h.y1 - c.a1 * first;
  band_state_.SetBandWithoutInput(moving_band_.svf, {first / moving_band_.gain, second / moving_band_.gain});
}

void ug_filter_eq_parametric::HandlePlugState(sample_clock, connector& from, state_type) {
  if (Feeds(from, kBoostCut) || Feeds(from, kResonance) || Feeds(from, kPitch) || Feeds(from, kFreqScale)) {
    coefficients_ = CoefficientsOf(Current(pitch_), Current(resonance_), Current(boost_cut_));
  }
  if (Feeds(from, kSignal)) {
    SetPlugState(kOutput, GetSampleClock(), ST_RUN);
    if (settled_) {
      settled_ = false;
      ScheduleCallAfter(OneSecond(), &ug_filter_eq_parametric::SettleCheck);
    }
  }
  // A settled filter passes its constant input whatever its coefficients: it stays static (or
  // asleep) until the input changes.
  if (!settled_) ChooseRoutine();
}

// Any control that streams is read at every sample: a moving boost or bandwidth is heard as it
// moves, not as one step when it stops.
void ug_filter_eq_parametric::ChooseRoutine() {
  const bool streams = IsStreaming(kPitch) || IsStreaming(kResonance) || IsStreaming(kBoostCut);
  if (streams && !band_runs_) CarryHistoryIntoBand();
  band_runs_ = streams;
  if (streams) {
    SetProcessRoutine(&ug_filter_eq_parametric::StreamingControlsRoutine);
  } else {
    SetProcessRoutine(&ug_filter_eq_parametric::FixedRoutine);
  }
}

// A timer: resets histories that are not finite (while the input streams too), and settles once
// the filter has come to rest on a constant input, whose value it passes. A constant that is not
// finite settles at once, at 0.
void ug_filter_eq_parametric::SettleCheck() {
  if (!IsFinite(history_) || !band_state_.IsFinite()) {
    history_ = {};
    band_state_.Reset();
  }
  if (settled_) return;
  if (!IsStreaming(kSignal)) {
    const float x = Current(signal_);
    if (!std::isfinite(x) || AtRest(x, coefficients_, history_)) {
      band_runs_ = false;
      RestOn(x);
      settled_ = true;
      ResetSleepCounter();
      SetProcessRoutine(&ug_filter_eq_parametric::StaticRoutine);
      return;
    }
  }
  ScheduleCallAfter(OneSecond(), &ug_filter_eq_parametric::SettleCheck);
}

void ug_filter_eq_parametric::FixedRoutine(int offset, int count) {
  History h = history_;
  const Coefficients c = coefficients_;
  UnrolledByFour(offset, count, [&](int i) { output_[i] = Step(signal_[i], c, h); });
  history_ = h;
}

// The histories keep the inputs and outputs, and the direct-form set follows the last sample's
// controls, for the settle check and for the fixed routine after.
void ug_filter_eq_parametric::StreamingControlsRoutine(int offset, int count) {
  if (count <= 0) return;
  History h = history_;
  for (int i = offset; i < offset + count; ++i) {
    moving_band_ = MovingBandOf(pitch_[i], resonance_[i], boost_cut_[i]);
    const float x = signal_[i];
    const float y = Guarded(static_cast<float>(x + moving_band_.gain * band_state_.Band(x, moving_band_.svf)));
    h = {x, h.x1, y, h.y1};
    output_[i] = y;
  }
  history_ = h;
  const int last = offset + count - 1;
  coefficients_ = CoefficientsOf(pitch_[last], resonance_[last], boost_cut_[last]);
}

void ug_filter_eq_parametric::StaticRoutine(int offset, int count) {
  HoldOutput(kOutput, output_, static_value_, offset, count);
}
