// How the "Moog Filter" sounds the same at every sample rate. Its stage coefficient and feedback
// scale are formulas in f = 2 fc / fs tuned at 44.1 and 48 kHz; at other rates the same formulas
// give another cutoff and another resonance, and the feedback's delay of one sample is another
// time. So, at other rates, each cutoff is tuned against the reference rate (whichever of 44.1 and
// 48 kHz lies nearer in octaves): the stage coefficient puts the four stages' -3 dB point where
// the reference's is; the feedback comes from the last stage that many samples ago (interpolated
// between samples, or extrapolated below one) that the loop's phase turns half a cycle where the
// reference's does, which is where the ladder rings; the feedback scale gives the loop the
// reference's gain there; and the clip of the last stage is scaled by how much that stage lets
// through per sample against the reference. Below the reference rate, high cutoffs cannot have
// both (see TuningOf). At 44.1 and 48 kHz it changes nothing. The ladder needs it only at loop
// rates that no whole or half ratio brings to a reference rate (64, 50 or 352.8 kHz, say).
#pragma once

class LadderRateCompensation {
 public:
  explicit LadderRateCompensation(double sample_rate);

  bool Changes() const { return reference_ != 0.0; }

  struct Tuning {
    double k = 0.0;              // the stage coefficient
    double feedback_scale = 0.0;  // resonance 1.0 times this is the feedback
    double delay = 1.0;           // samples from the last stage to the feedback
    double clip_factor = 1.0;     // the clip's cube share against the reference's
  };
  // The tuning at f, twice the cutoff over this rate (only where Changes()).
  Tuning TuningOf(double f) const;

  // The most samples the feedback is delayed by.
  static constexpr int kMostDelay = 14;

 private:
  double rate_over_reference_ = 1.0;
  double reference_ = 0.0;  // 0: the rate is a reference rate
};
