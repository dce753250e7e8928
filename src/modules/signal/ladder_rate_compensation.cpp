#include "modules/signal/ladder_rate_compensation.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

constexpr double kLadderReferenceRates[] = {44100.0, 48000.0};
// Twice the most cutoff the filter computes: at f = 1 a stage passes everything and its loop has
// no half turn.
constexpr double kLadderMostF = 0.99;

struct LadderStage {
  double p;
  double k;
};

LadderStage LadderStageOf(double f) {
  const double k = 3.6 * f - 1.6 * f * f - 1.0;
  return {(k + 1.0) * 0.5, k};
}

double FeedbackScaleOf(double f) { return std::exp((1.0 - LadderStageOf(f).p) * 1.386249); }

// The phase of z^-1 H(z)^4 at w, H(z) = p (1 + z^-1) / (1 + k z^-1): it falls from 0 at w = 0 to
// -3 pi at w = pi.
double LoopPhase(const LadderStage& stage, double w) {
  return -3.0 * w + 4.0 * std::atan2(stage.k * std::sin(w), 1.0 + stage.k * std::cos(w));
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

double LadderRateCompensation::ReferenceF(double f) const {
  return std::clamp(f * rate_over_reference_, 0.0, kLadderMostF);
}

double LadderRateCompensation::LoopGainAtHalfTurn(double f) {
  const LadderStage stage = LadderStageOf(std::clamp(f, 0.0, kLadderMostF));
  double low = 0.0;
  double high = std::numbers::pi;
  for (int i = 0; i < 60; ++i) {
    const double middle = 0.5 * (low + high);
    (LoopPhase(stage, middle) > -std::numbers::pi ? low : high) = middle;
  }
  const double c = std::cos(0.5 * (low + high));
  const double squared = stage.p * stage.p * (2.0 + 2.0 * c) / (1.0 + stage.k * stage.k + 2.0 * stage.k * c);
  return squared * squared;
}

double LadderRateCompensation::ScaleFactor(double f) const {
  if (!Changes()) return 1.0;
  const double held = std::clamp(f, 0.0, kLadderMostF);
  const double reference = ReferenceF(f);
  const double factor = FeedbackScaleOf(reference) * LoopGainAtHalfTurn(reference) /
                        (FeedbackScaleOf(held) * LoopGainAtHalfTurn(held));
  return std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}

double LadderRateCompensation::ClipFactor(double f) const {
  if (!Changes()) return 1.0;
  // Each sample's clip error passes the last stage's pole, whose gain at low frequencies is
  // 1 / (2 p): scaled by p over the reference's p, the clip takes as much per cycle.
  const double p = LadderStageOf(std::clamp(f, 0.0, kLadderMostF)).p;
  const double reference = LadderStageOf(ReferenceF(f)).p;
  const double factor = p / reference;
  return std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}
