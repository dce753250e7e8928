#include "modules/signal/ug_filter_sv.h"

#include <algorithm>
#include <cmath>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "modules/signal/curve_table.h"
#include "modules/signal/denormal_guard.h"
#include "modules/signal/oscillator_pitch.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_filter_sv);

namespace {

constexpr float kTwoPiF = 6.2831855f;
// Coefficients computed from the pitch (not read from the table) stay above this: a 1 V/kHz
// pitch at or below 0 would otherwise give 0 or a negative coefficient, and a negative one undamps
// the loop.
constexpr float kLeastComputedCoefficient = 0.00001f;
constexpr float kMostResonance = 0.9992f;

// One step of the loop; the order of the updates matters. Answers the high-pass value.
inline float Step(float x, float f, float q, float& low, float& band) {
  low += f * band;
  const float high = x - q * band - low;
  band = Flushed(band + f * high);
  return high;
}

}  // namespace

void ug_filter_sv::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal", DR_IN, PT_AUDIO, "0", "", 0x200, "", &signal_);
  declarations.emplace_back(nullptr, "Pitch", DR_IN, PT_AUDIO, "5", "", 1,
                            "Controls the Filter's 'Cutoff'. 1 Volt per Octave", &pitch_);
  declarations.emplace_back(nullptr, "Resonance", DR_IN, PT_AUDIO, "5", "", 1,
                            "Emphasises the Cutoff frequency", &resonance_);
  declarations.emplace_back(nullptr, "Low Pass", DR_OUT, PT_AUDIO, "0", "", 0, "", &low_pass_);
  declarations.emplace_back(nullptr, "Hi Pass", DR_OUT, PT_AUDIO, "0", "", 0, "", &high_pass_);
  declarations.emplace_back(nullptr, "Band Pass", DR_OUT, PT_AUDIO, "0", "", 0, "", &band_pass_);
  declarations.emplace_back(nullptr, "Band Reject", DR_OUT, PT_AUDIO, "0", "", 0, "", &band_reject_);
  declarations.emplace_back(&freq_scale_, "Freq Scale", DR_PARAMETER, PT_ENUM, "0", "1 Volt/Octave, 1 Volt/kHz ", 0,
                            "Switches between 1 Volt per Octave or 1 Volt per kHz response.");
}

void ug_filter_sv::Open() {
  ScheduleCall(GetSampleClock(), &ug_filter_sv::StartAtSignal);
  sample_rate_ = GetAudioMaster()->GetSampleRate();
  const double rate = sample_rate_;
  cutoff_ = GetCurveTable(*this, "ug_filter_sv Cutoff", TruncatedSampleRate(sample_rate_), [rate](int i) {
              return std::min(440.0 * std::exp2(i * 0.01953125 - 5.0), 0.5 * rate) / rate * kTwoPiF;
            }).GetData();
  resonance_limit_ = GetCurveTable(*this, "ug_filter_sv Resonance Limit", -1, [](int i) {
                       return ((0.000025 * i + 0.009) * i + 7.8) * 0.1;
                     }).GetData();
  ug_base::Open();
  SetProcessRoutine(&ug_filter_sv::GeneralRoutine);
  const auto connected = [this](Plug plug) { return GetPlug(plug) != nullptr && GetPlug(plug)->HasConnectors(); };
  const bool others_idle = !connected(kBandPass) && !connected(kBandReject);
  low_pass_only_ = others_idle && !connected(kHiPass);
  high_pass_only_ = others_idle && !connected(kLowPass);
}

// The filter starts at rest on a constant input.
void ug_filter_sv::StartAtSignal() {
  if (IsStreaming(kSignal)) return;
  low_ = Current(signal_);
  if (bounded_runs_) CarryStateIntoBoundedLoop();
}

// The trapezoidal loop with the poles of this one, whose denominator is
// 1 - (2 - f^2 - f q) z^-1 + (1 - f q) z^-2: g^2 = f^2 / d, with d = 4 - f^2 - 2 f q, and
// g k = (1 + g^2) f q / (2 - f q). In z the outputs are
//   high = (1 - z^-1)^2 / D = (4 / d) high',
//   band = f (1 - z^-1) / D = (2 / sqrt d) (g high' + band'),
//   low  = f^2 z^-1 / D     = low' - g^2 high'
// of the trapezoidal outputs (primed). Where the coefficient limits hold, d > 0.27 and f q < 2.
ug_filter_sv::BoundedLoop ug_filter_sv::BoundedLoopOf(float f, float q) {
  constexpr double kLeastDenominator = 1e-3;
  const double fd = f;
  const double fq = fd * static_cast<double>(q);
  const double d = std::max(4.0 - fd * fd - 2.0 * fq, kLeastDenominator);
  const double root = std::sqrt(d);
  const double g = fd / root;
  const double g_squared = g * g;
  const double k = (1.0 + g_squared) * static_cast<double>(q) * root / std::max(2.0 - fq, kLeastDenominator);
  return {TrapezoidalSvf::For(g, k), g_squared, 4.0 / d, 2.0 / root};
}

// The loop's next outputs with no input, as the bounded form's band and low outputs.
void ug_filter_sv::CarryStateIntoBoundedLoop() {
  const BoundedLoop loop = BoundedLoopOf(f_, q_);
  const double f = f_;
  const double low = low_ + f * band_;
  const double high = -static_cast<double>(q_) * band_ - low;
  const double band = band_ + f * high;
  const double high_primed = high / loop.high_weight;
  bounded_.SetWithoutInput(loop.svf, band / loop.band_weight - loop.svf.g * high_primed,
                           low + loop.g_squared * high_primed);
}

float ug_filter_sv::PitchCoefficient(float pitch) const {
  if (pitch >= 0.0f && freq_scale_ == kVoltPerOctave) {
    const float position = pitch * 512.0f;
    if (!(position < 512.0f)) return cutoff_[512];
    const int i = static_cast<int>(position);
    return cutoff_[i] + (position - static_cast<float>(i)) * (cutoff_[i + 1] - cutoff_[i]);
  }
  const double p = pitch;
  const double frequency = freq_scale_ == kVoltPerOctave ? 440.0 * std::exp2(p * 10.0 - 5.0) : p * 10000.0;
  return std::max(static_cast<float>(frequency * kTwoPiF / sample_rate_), kLeastComputedCoefficient);
}

float ug_filter_sv::LimitedCoefficient(float pitch, float limit) const {
  const float f = PitchCoefficient(pitch);
  return f <= limit ? f : limit;  // NaN too
}

float ug_filter_sv::DampingOf(float resonance) const {
  return resonance > 0.0f ? 2.0f - 2.0f * std::min(resonance, kMostResonance) : 2.0f;
}

float ug_filter_sv::LimitOf(float resonance) const {
  const float held = resonance > 0.0f ? std::min(resonance, kMostResonance) : 0.0f;
  return resonance_limit_[static_cast<int>(512.0f * held)];
}

void ug_filter_sv::HandlePlugState(sample_clock, connector& from, state_type) {
  const UPlug& plug = from.GetDestination();
  if (&plug == GetPlug(kResonance)) {
    q_ = DampingOf(Current(resonance_));
    fmax_ = LimitOf(Current(resonance_));
  }
  // The coefficient follows the resonance's new limit both ways, so that it never stays held
  // to an older, lower limit.
  if (&plug == GetPlug(kResonance) || &plug == GetPlug(kPitch) || &plug == GetPlug(kFreqScale)) {
    f_ = LimitedCoefficient(Current(pitch_), fmax_);
  }
  if (&plug == GetPlug(kSignal)) {
    for (Plug out : {kLowPass, kHiPass, kBandPass, kBandReject}) SetPlugState(out, GetSampleClock(), ST_RUN);
  }
  ChooseRoutine();
  if (settled_) {
    settled_ = false;
    SettleCheck();
  }
}

void ug_filter_sv::ChooseRoutine() {
  const bool streams = IsStreaming(kPitch) || IsStreaming(kResonance);
  if (streams && !bounded_runs_) CarryStateIntoBoundedLoop();
  bounded_runs_ = streams;
  if (streams) {
    if (low_pass_only_) {
      SetProcessRoutine(&ug_filter_sv::StreamingControlsRoutine<Outputs::kLowPass>);
    } else if (high_pass_only_) {
      SetProcessRoutine(&ug_filter_sv::StreamingControlsRoutine<Outputs::kHighPass>);
    } else {
      SetProcessRoutine(&ug_filter_sv::StreamingControlsRoutine<Outputs::kAll>);
    }
  } else if (low_pass_only_) {
    SetProcessRoutine(&ug_filter_sv::LowPassRoutine);
  } else if (high_pass_only_) {
    SetProcessRoutine(&ug_filter_sv::HighPassRoutine);
  } else {
    SetProcessRoutine(&ug_filter_sv::GeneralRoutine);
  }
}

// A timer: resets a state that is not finite, and once the input is constant and the loop has
// come to rest there, holds the output and lets the module sleep.
void ug_filter_sv::SettleCheck() {
  if (!std::isfinite(low_)) low_ = 0.0f;
  if (!std::isfinite(band_)) band_ = 0.0f;
  if (!bounded_.IsFinite()) bounded_.Reset();
  if (settled_) return;
  if (!IsStreaming(kSignal)) {
    const float x = Current(signal_);
    float low = low_;
    float band = band_;
    Step(x, f_, q_, low, band);
    low += f_ * band;
    if (low == low_ || std::fabs(low_ - x) + std::fabs(band_) < 1e-6f) {
      low_ = x;
      band_ = 0.0f;
      settled_ = true;
      bounded_runs_ = false;
      ResetSleepCounter();
      SetProcessRoutine(&ug_filter_sv::StaticRoutine);
      return;
    }
  }
  ScheduleCallAfter(TruncatedSampleRate(sample_rate_), &ug_filter_sv::SettleCheck);
}

void ug_filter_sv::GeneralRoutine(int offset, int count) {
  float low = low_;
  float band = band_;
  const float q = q_;
  const float f = f_;
  for (int i = offset; i < offset + count; ++i) {
    const float high = Step(signal_[i], f, q, low, band);
    low_pass_[i] = low;
    high_pass_[i] = high;
    band_pass_[i] = band;
    band_reject_[i] = high + low;
  }
  low_ = low;
  band_ = band;
}

void ug_filter_sv::LowPassRoutine(int offset, int count) {
  float low = low_;
  float band = band_;
  const float q = q_;
  const float f = f_;
  for (int i = offset; i < offset + count; ++i) {
    Step(signal_[i], f, q, low, band);
    low_pass_[i] = low;
  }
  low_ = low;
  band_ = band;
}

void ug_filter_sv::HighPassRoutine(int offset, int count) {
  float low = low_;
  float band = band_;
  const float q = q_;
  const float f = f_;
  for (int i = offset; i < offset + count; ++i) high_pass_[i] = Step(signal_[i], f, q, low, band);
  low_ = low;
  band_ = band;
}

// The coefficients of each sample's pitch and resonance, in the bounded form. The last outputs
// stand for the loop's state, for the settle check and the fixed routines after.
template <ug_filter_sv::Outputs kOutputs>
void ug_filter_sv::StreamingControlsRoutine(int offset, int count) {
  if (count <= 0) return;
  float low = low_;
  float band = band_;
  for (int i = offset; i < offset + count; ++i) {
    const float resonance = resonance_[i];
    const BoundedLoop loop = BoundedLoopOf(LimitedCoefficient(pitch_[i], LimitOf(resonance)), DampingOf(resonance));
    const TrapezoidalSvf::Outputs out = bounded_.Run(signal_[i], loop.svf);
    const float high = static_cast<float>(loop.high_weight * out.high);
    low = static_cast<float>(out.low - loop.g_squared * out.high);
    band = static_cast<float>(loop.band_weight * (loop.svf.g * out.high + out.band));
    if constexpr (kOutputs != Outputs::kHighPass) low_pass_[i] = low;
    if constexpr (kOutputs != Outputs::kLowPass) high_pass_[i] = high;
    if constexpr (kOutputs == Outputs::kAll) {
      band_pass_[i] = band;
      band_reject_[i] = high + low;
    }
  }
  low_ = Flushed(low);
  band_ = Flushed(band);
}

void ug_filter_sv::StaticRoutine(int offset, int count) {
  std::fill_n(low_pass_ + offset, count, low_);
  std::fill_n(band_reject_ + offset, count, low_);
  std::fill_n(high_pass_ + offset, count, 0.0f);
  std::fill_n(band_pass_ + offset, count, 0.0f);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ > 0) return;
  const sample_clock end = GetSampleClock() + static_cast<sample_clock>(count);
  for (Plug out : {kLowPass, kHiPass, kBandPass, kBandReject}) SetPlugState(out, end, ST_STOP);
  SetProcessRoutine(&ug_base::SleepRoutine);
}
