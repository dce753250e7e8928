// How the "Moog Filter" keeps its resonance at every sample rate. Its stage coefficient and
// feedback scale are formulas in f = 2 fc / fs tuned at 44.1 and 48 kHz; at other rates the same
// cutoff has another loop gain, and the clip of the last stage, applied once a sample, acts more
// or less often per cycle. So, at other rates, the feedback scale is set so that the loop gain
// where the loop's phase turns half a cycle equals the one at the reference rate (whichever of
// 44.1 and 48 kHz lies nearer in octaves), and the clip is scaled by how much the last stage
// lets through per sample against the reference rate. At 44.1 and 48 kHz it changes nothing.
#pragma once

class LadderRateCompensation {
 public:
  explicit LadderRateCompensation(double sample_rate);

  bool Changes() const { return reference_ != 0.0; }
  // The feedback scale's factor at f (1 at a reference rate).
  double ScaleFactor(double f) const;
  // The clip's factor at f (1 at a reference rate).
  double ClipFactor(double f) const;

  // The loop gain of the stages of f with a feedback scale of 1, where the loop's phase is -180
  // degrees (the feedback of one sample ago included).
  static double LoopGainAtHalfTurn(double f);

 private:
  // f at the reference rate for the same cutoff, held where the formulas stop working.
  double ReferenceF(double f) const;

  double rate_over_reference_ = 1.0;
  double reference_ = 0.0;  // 0: the rate is a reference rate
};
