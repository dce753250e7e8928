#include "modules/signal/ladder_rate_compensation.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <numbers>

namespace {

constexpr double kLadderReferenceRates[] = {44100.0, 48000.0};
// Twice the most cutoff the filter computes: at f = 1 a stage passes everything and its loop has
// no half turn.
constexpr double kLadderMostF = 0.99;
// Below this the tuning is that of this f (the limit of every quantity as f goes to 0).
constexpr double kLadderLeastF = 1e-6;
// Extrapolated from the last two samples, the feedback takes at most this fraction (fully
// matched down to kFullFraction).
constexpr double kLeastFraction = -1.0;
constexpr double kFullFraction = -0.8;
// The power gain of one stage where the four fall 3 dB.
const double kStageGainAtMinus3Db = std::pow(10.0, -0.3 / 4.0);

// H(z) = p (1 + z^-1) / (1 + k z^-1), p = (1 + k) / 2: unity gain at DC.
struct LadderStage {
  double p;
  double k;
};

LadderStage StageOfK(double k) { return {(k + 1.0) * 0.5, k}; }
LadderStage StageOfF(double f) { return StageOfK(3.6 * f - 1.6 * f * f - 1.0); }

double FeedbackScaleOf(const LadderStage& stage) { return std::exp((1.0 - stage.p) * 1.386249); }

std::complex<double> Response(const LadderStage& stage, double w) {
  const std::complex<double> z1 = std::polar(1.0, -w);
  return stage.p * (1.0 + z1) / (1.0 + stage.k * z1);
}

// The phase of H(z)^4 at w: it falls from 0 at w = 0 to -2 pi at w = pi.
double StagesPhase(const LadderStage& stage, double w) {
  return -2.0 * w + 4.0 * std::atan2(stage.k * std::sin(w), 1.0 + stage.k * std::cos(w));
}

// The phase of (1 - a) z^-whole + a z^-(whole + 1) at w.
double FeedbackPhase(int whole, double a, double w) {
  return -w * whole + std::atan2(-a * std::sin(w), 1.0 - a + a * std::cos(w));
}

// Where the loop of the stages and a feedback delayed by whole + a samples turns half a cycle.
double HalfTurn(const LadderStage& stage, int whole, double a) {
  double low = 0.0;
  double high = std::numbers::pi;
  for (int i = 0; i < 60; ++i) {
    const double middle = 0.5 * (low + high);
    (StagesPhase(stage, middle) + FeedbackPhase(whole, a, middle) > -std::numbers::pi ? low : high) = middle;
  }
  return 0.5 * (low + high);
}

// With s = 1 - cos w, a stage's power gain is q^2 (1 - s/2) / (q^2 - 2 q s + 2 s), q = 1 + k.
// Where the four stages fall 3 dB:
double Minus3DbOf(const LadderStage& stage) {
  const double g = kStageGainAtMinus3Db;
  const double q = 1.0 + stage.k;
  const double s = q * q * (1.0 - g) / (0.5 * q * q - 2.0 * g * q + 2.0 * g);
  return 2.0 * std::asin(std::sqrt(std::clamp(0.5 * s, 0.0, 1.0)));
}

// The stage that falls to that power gain at w: the root of (1 - s/2 - g) q^2 + 2 g s q - 2 g s.
LadderStage StageFallingTo(double g, double w) {
  const double s = 2.0 * std::sin(0.5 * w) * std::sin(0.5 * w);
  const double gs = g * s;
  const double q = 2.0 * gs / (gs + std::sqrt(std::max(0.0, gs * gs + 2.0 * gs * (1.0 - 0.5 * s - g))));
  return StageOfK(q - 1.0);
}

// The fraction a of the sample before whole that gives (1 - a) z^-whole + a z^-(whole + 1) the
// phase -w whole + phase at w (negative a: extrapolated).
double FractionFor(double phase, double w) {
  const double t = std::tan(phase);
  return t / (t * (1.0 - std::cos(w)) - std::sin(w));
}

}  // namespace

LadderRateCompensation::LadderRateCompensation(double sample_rate) {
  if (!(sample_rate > 0.0) || std::find(std::begin(kLadderReferenceRates), std::end(kLadderReferenceRates), sample_rate) !=
                                  std::end(kLadderReferenceRates)) {
    return;
  }
  double nearest = 1.0;
  for (const double reference : kLadderReferenceRates) {
    const double octaves = std::log2(sample_rate / reference);
    const double distance = std::fabs(octaves - std::round(octaves));
    if (distance < nearest) {
      nearest = distance;
      reference_ = reference;
    }
  }
  rate_over_reference_ = sample_rate / reference_;
}

LadderRateCompensation::Tuning LadderRateCompensation::TuningOf(double f) const {
  const double held = std::clamp(f, kLadderLeastF, kLadderMostF);
  const LadderStage reference = StageOfF(std::clamp(held * rate_over_reference_, kLadderLeastF, kLadderMostF));
  const double to_here = 1.0 / rate_over_reference_;
  const double reference_turn = HalfTurn(reference, 1, 0.0);
  const double w = std::min(reference_turn * to_here, 0.999 * std::numbers::pi);
  // The stage with the reference's -3 dB point, and the feedback's delay that then gives the loop
  // the reference's half turn: whole samples and a fraction.
  const LadderStage matched =
      StageFallingTo(kStageGainAtMinus3Db, std::min(Minus3DbOf(reference) * to_here, 0.999 * std::numbers::pi));
  const double matched_phase = -std::numbers::pi - StagesPhase(matched, w);
  const int whole = std::clamp(static_cast<int>(std::floor(-matched_phase / w)), 1, kMostDelay - 1);
  const double rest = matched_phase + w * whole;
  const double fraction = std::fabs(rest) < 0.5 * std::numbers::pi ? FractionFor(rest, w) : kLeastFraction - 1.0;
  // Below the reference rate the loop needs less than a sample's delay, which the feedback gets by
  // extrapolation. Higher up (above about 2.5 kHz at 22.05 kHz, 5 kHz at 32 kHz) the matched stages
  // alone turn too far, and there the tuning goes over to the formula's stage and a delay of one
  // sample, with the reference's loop gain at its half turn: the ring stays near the reference's.
  double share = 1.0;
  if (rate_over_reference_ < 1.0) {
    share = whole == 1 && fraction <= 0.0
                ? std::clamp((fraction - kLeastFraction) / (kFullFraction - kLeastFraction), 0.0, 1.0)
                : 0.0;
  }
  const double delay = share * (whole + std::max(fraction, kLeastFraction)) + (1.0 - share);
  const int delay_whole = std::max(1, static_cast<int>(delay));
  const double a = delay - delay_whole;
  const LadderStage stage = StageOfK(share * matched.k + (1.0 - share) * StageOfF(held).k);
  const double turn = share == 1.0 ? w : HalfTurn(stage, delay_whole, a);
  const std::complex<double> feedback =
      std::polar(1.0, -turn * delay_whole) * ((1.0 - a) + a * std::polar(1.0, -turn));
  // The reference's loop gain at its half turn, with its feedback scale.
  const double reference_gain = FeedbackScaleOf(reference) * std::pow(std::abs(Response(reference, reference_turn)), 4);
  const double gain = std::abs(feedback) * std::pow(std::abs(Response(stage, turn)), 4);
  Tuning tuning{stage.k, FeedbackScaleOf(stage), delay, 1.0};
  if (gain > 0.0 && std::isfinite(reference_gain / gain)) tuning.feedback_scale = reference_gain / gain;
  // Each sample's clip error passes the last stage's pole, whose gain at low frequencies is
  // 1 / (2 p): scaled by p over the reference's p, the clip takes as much per cycle.
  tuning.clip_factor = stage.p / reference.p;
  return tuning;
}
