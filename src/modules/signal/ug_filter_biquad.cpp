#include "modules/signal/ug_filter_biquad.h"

#include <algorithm>
#include <cmath>

#include "engine/ov_audio_master.h"
#include "modules/signal/curve_table.h"
#include "modules/signal/ladder_rate_compensation.h"
#include "modules/signal/oscillator_pitch.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_filter_biquad);

namespace {

// The settle check waits this long after a change before its first look.
constexpr sample_clock kFirstCheckDelay = 50;
constexpr float kRestLevel = 1.5e-6f;
// The rates the stage formulas were tuned at: the loop runs at one of them where the host's rate
// is a half, two thirds, twice or four times it, and otherwise at the first or above and below
// twice that (see loop_rate::ChoiceFor), where the rate compensation tunes it.
constexpr float kLadderTunedRates[] = {44100.0f, 48000.0f};

// The stage coefficient k and the feedback scale of f, twice the cutoff over the sample rate.
struct StageCurve {
  float k;
  float scale;
};

StageCurve StageCurveOf(float f) {
  const float k = 3.6f * f - 1.6f * f * f - 1.0f;
  const float p = (k + 1.0f) * 0.5f;
  return {k, std::exp((1.0f - p) * 1.386249f)};
}

double CurveF(int i, double sample_rate) {
  // Held where the computed cutoff is: at half the rate a stage would pass its rounding undamped.
  return 2.0 * std::min(OctaveCutoffAtPoint(i), ug_filter_base::kMostCutoff * sample_rate) / sample_rate;
}

// Below this the cube is less than half a unit in the last place of y, so the clip gives y itself.
// Taking that way keeps the cube of a tiny last stage (the tail of a resonant filter) out of the
// denormal range, where every operation costs many times more.
constexpr float kClipFloor = 1e-4f;

// While the signal streams (a silent host track), each of the first three stages that has died
// away below this is cut to 0 at the end of a block: far below the rounding of Flushed, so that
// the sound above it is left as it was, and once a block, so that a playing filter pays nothing.
constexpr float kDeadStage = 1e-30f;

// With the cube's share of 1/6 (at 44.1 and 48 kHz) the clip's curve turns down beyond sqrt 2 and
// crosses 0 at sqrt 6: a value it would carry past 0 gives 0.
inline float SoftClipped(float y, float cube_share) {
  if (std::fabs(y) < kClipFloor) return y;
  const float clipped = y - y * y * y * cube_share;
  return clipped * y < 0.0f ? 0.0f : clipped;
}

// The four stages and the clip from the first stage's input.
template <bool kFlushStages>
inline float StagesFrom(float input, ug_filter_biquad::Coefficients c, ug_filter_biquad::Stages& s) {
  const auto stage = [&](float in, float previous_in, float y) {
    const float out = c.p * (in + previous_in) - c.k * y;
    return kFlushStages ? Flushed(out) : out;
  };
  const float y1 = stage(input, s.input, s.y1);
  const float y2 = stage(y1, s.previous_y1, s.y2);
  const float y3 = stage(y2, s.previous_y2, s.y3);
  const float y4 = SoftClipped(c.p * (y3 + s.previous_y3) - c.k * s.y4, c.clip);
  s.input = input;
  s.y1 = s.previous_y1 = y1;
  s.y2 = s.previous_y2 = y2;
  s.y3 = s.previous_y3 = y3;
  s.y4 = Flushed(y4);
  return s.y4;
}

// The feedback from the last stage's previous sample, or, away from the reference rates, from it
// delayed as the coefficients say.
template <bool kDelayedFeedback, bool kFlushStages>
inline float LoopStep(float x, ug_filter_biquad::Coefficients c, ug_filter_biquad::Stages& s,
                      ug_filter_biquad::FeedbackLine& line) {
  if constexpr (!kDelayedFeedback) {
    return StagesFrom<kFlushStages>(x - c.feedback * s.y4, c, s);
  } else {
    const float newer = line.Ago(c.delay);
    const float fed_back = newer + c.fraction * (line.Ago(c.delay + 1) - newer);
    const float y = StagesFrom<kFlushStages>(x - c.feedback * fed_back, c, s);
    line.Push(y);
    return y;
  }
}

// One host sample: the loop at the loop's rate, its coefficients taken as it steps.
template <bool kDelayedFeedback, loop_rate::Ratio kRatio, bool kFlushStages, class Coefficients>
inline float Step(float x, Coefficients coefficients, ug_filter_biquad::Stages& s, ug_filter_biquad::FeedbackLine& line,
                  loop_rate::Changer& changer) {
  return changer.Step<kRatio>(x, [&](float in) {
    return LoopStep<kDelayedFeedback, kFlushStages>(in, coefficients(), s, line);
  });
}

void CutDeadStages(ug_filter_biquad::Stages& s) {
  for (float* y : {&s.y1, &s.previous_y1, &s.y2, &s.previous_y2, &s.y3, &s.previous_y3}) {
    if (std::fabs(*y) < kDeadStage) *y = 0.0f;
  }
}

}  // namespace

void ug_filter_biquad::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareSignalAndPitch(declarations, &signal_, &pitch_, kSwitchablePitchText);
  declarations.emplace_back(nullptr, "Resonance", DR_IN, PT_AUDIO, "5", "", 1, kEmphasisText, &resonance_);
  DeclareOutput(declarations, &output_);
  DeclareModeAndBoostCut(declarations, &unused_mode_, &unused_boost_cut_, 0x100);
  DeclareFreqScale(declarations, 0);
}

void ug_filter_biquad::Open() {
  TakeSampleRate();
  const loop_rate::Choice loop = loop_rate::ChoiceFor(sample_rate_, kLadderTunedRates);
  loop_ratio_ = loop.ratio;
  loop_rate_ = loop.loop_rate;
  const double rate = loop_rate_;
  const int table_rate = TruncatedSampleRate(loop_rate_);
  const auto plain = [&](int i) { return StageCurveOf(static_cast<float>(CurveF(i, rate))); };
  kp_curve_ = &GetCurveTable(*this, "Moog LP kp", table_rate, [&](int i) { return plain(i).k; });
  scale_curve_ = &GetCurveTable(*this, "Moog LP Scale", table_rate, [&](int i) { return plain(i).scale; });
  // By the rate the tables are shared by, so that a table always holds what its rate asks.
  const LadderRateCompensation compensation(table_rate);
  tuned_ = compensation.Changes();
  if (tuned_) {
    using Tuning = LadderRateCompensation::Tuning;
    const auto curve = [&](const char* name, auto value) {
      return &GetCurveTable(*this, name, table_rate, [&](int i) { return value(compensation.TuningOf(i / 512.0)); });
    };
    tuning_ = {curve("Moog LP Rate k", [](const Tuning& t) { return t.k; }),
               curve("Moog LP Rate Scale", [](const Tuning& t) { return t.feedback_scale; }),
               curve("Moog LP Rate Delay", [](const Tuning& t) { return t.delay; }),
               curve("Moog LP Rate Clip", [](const Tuning& t) { return kClip * t.clip_factor; })};
  }
  ug_base::Open();
  stages_ = {};
  feedback_line_ = {};
  rate_changer_ = {};
  ChooseRoutine(true);
}

float ug_filter_biquad::LoopCutoffOf(float pitch) const {
  return static_cast<float>(std::min(CutoffOf(pitch), kMostCutoff * loop_rate_));
}

ug_filter_biquad::Coefficients ug_filter_biquad::CoefficientsOf(float pitch, float resonance) const {
  if (tuned_) {
    // The pitch curves end at 1.0 as the reference's tables do.
    const float held = PerKilohertz() ? pitch : std::min(pitch, 1.0f);
    const float f = 2.0f * LoopCutoffOf(held) / loop_rate_;
    const float k = tuning_.k->Interpolate(f);
    const float delay = tuning_.delay->Interpolate(f);
    // Below one sample the feedback is extrapolated from the last two.
    const int whole = std::max(1, static_cast<int>(delay));
    return {(k + 1.0f) * 0.5f, k, resonance * tuning_.feedback_scale->Interpolate(f), tuning_.clip->Interpolate(f),
            whole, delay - static_cast<float>(whole)};
  }
  StageCurve curve{};
  if (pitch >= 0.0f && !PerKilohertz()) {
    const float x = std::min(pitch, 1.0f);
    curve = {kp_curve_->Interpolate(x), scale_curve_->Interpolate(x)};
  } else {
    curve = StageCurveOf(2.0f * LoopCutoffOf(pitch) / loop_rate_);
  }
  return {(curve.k + 1.0f) * 0.5f, curve.k, resonance * curve.scale};
}

void ug_filter_biquad::HandlePlugState(sample_clock, connector& from, state_type) {
  const bool coefficients = Feeds(from, kResonance) || Feeds(from, kPitch) || Feeds(from, kFreqScale);
  if (coefficients) coefficients_ = CoefficientsOf(Current(pitch_), Current(resonance_));
  // New coefficients move a settled output to a new level too.
  if (Feeds(from, kSignal) || (coefficients && settled_)) SetPlugState(kOutput, GetSampleClock(), ST_RUN);
  ChooseRoutine();
  if (settled_) {
    settled_ = false;
    ScheduleCallAfter(kFirstCheckDelay, &ug_filter_biquad::SettleCheck);
  }
}

void ug_filter_biquad::ChooseRoutine(bool opening) {
  if (tuned_) {
    ChooseRoutineOf<true>(opening);
  } else {
    ChooseRoutineOf<false>(opening);
  }
}

template <bool kDelayedFeedback>
void ug_filter_biquad::ChooseRoutineOf(bool opening) {
  using loop_rate::Ratio;
  switch (loop_ratio_) {
    case Ratio::kSame: return ChooseRoutineOf<kDelayedFeedback, Ratio::kSame>(opening);
    case Ratio::kTwice: return ChooseRoutineOf<kDelayedFeedback, Ratio::kTwice>(opening);
    case Ratio::kThreeHalves: return ChooseRoutineOf<kDelayedFeedback, Ratio::kThreeHalves>(opening);
    case Ratio::kHalf: return ChooseRoutineOf<kDelayedFeedback, Ratio::kHalf>(opening);
    case Ratio::kQuarter: return ChooseRoutineOf<kDelayedFeedback, Ratio::kQuarter>(opening);
  }
}

// At open, and while a control streams, the coefficients are taken every sample.
template <bool kDelayedFeedback, loop_rate::Ratio kRatio>
void ug_filter_biquad::ChooseRoutineOf(bool opening) {
  if (opening || IsStreaming(kPitch) || IsStreaming(kResonance)) {
    SetProcessRoutine(&ug_filter_biquad::StreamingRoutine<kDelayedFeedback, kRatio>);
  } else if (IsStreaming(kSignal)) {
    SetProcessRoutine(&ug_filter_biquad::FixedRoutine<kDelayedFeedback, kRatio, false>);
  } else {
    SetProcessRoutine(&ug_filter_biquad::FixedRoutine<kDelayedFeedback, kRatio, true>);
  }
}

// A timer: resets the stages when the last is not finite; once the input is constant, clears
// stages that have died away and, when a whole output block holds one value, stops the output
// and sleeps.
void ug_filter_biquad::SettleCheck() {
  if (!std::isfinite(stages_.y4) || !rate_changer_.Finite()) {
    stages_ = {};
    feedback_line_ = {};
    rate_changer_ = {};
  }
  if (settled_) return;
  if (IsStreaming(kSignal)) {
    ScheduleCallAfter(OneSecond(), &ug_filter_biquad::SettleCheck);
    return;
  }
  if (std::fabs(stages_.input) < kRestLevel) {
    stages_.input = 0.0f;
    for (float* y : {&stages_.y4, &stages_.y1, &stages_.y2, &stages_.y3}) {
      if (std::fabs(*y) < kRestLevel) *y = 0.0f;
    }
    rate_changer_.CutBelow(kRestLevel);
  }
  const int block = GetAudioMaster()->GetSubBlockSize();
  if (std::all_of(output_, output_ + block, [first = output_[0]](float v) { return v == first; })) {
    settled_ = true;
    SetPlugState(kOutput, GetSampleClock(), ST_STOP);
    SetProcessRoutine(&ug_base::SleepRoutine);
    return;
  }
  ScheduleCallAfter(4 * static_cast<sample_clock>(block), &ug_filter_biquad::SettleCheck);
}

template <bool kDelayedFeedback, loop_rate::Ratio kRatio>
void ug_filter_biquad::StreamingRoutine(int offset, int count) {
  Stages s = stages_;
  for (int i = offset; i < offset + count; ++i) {
    const auto coefficients = [&] { return CoefficientsOf(pitch_[i], resonance_[i]); };
    output_[i] = Step<kDelayedFeedback, kRatio, false>(signal_[i], coefficients, s, feedback_line_, rate_changer_);
  }
  CutDeadStages(s);
  if constexpr (kRatio != loop_rate::Ratio::kSame) rate_changer_.CutBelow(kDeadStage);
  stages_ = s;
}

template <bool kDelayedFeedback, loop_rate::Ratio kRatio, bool kFlushStages>
void ug_filter_biquad::FixedRoutine(int offset, int count) {
  Stages s = stages_;
  const Coefficients c = coefficients_;
  const auto coefficients = [c] { return c; };
  UnrolledByFour(offset, count, [&](int i) {
    output_[i] = Step<kDelayedFeedback, kRatio, kFlushStages>(signal_[i], coefficients, s, feedback_line_, rate_changer_);
  });
  s.input = Flushed(s.input);
  if constexpr (!kFlushStages) CutDeadStages(s);
  if constexpr (kRatio != loop_rate::Ratio::kSame) rate_changer_.CutBelow(kDeadStage);
  stages_ = s;
}
