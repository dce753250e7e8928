// A recursion run at another rate than the host's, twice it, one and a half times, a half or a
// quarter of it: each change of rate by two goes through a half-band low-pass of two all-pass branches (elliptic, 64 dB down
// from 0.58 of the lower rate's half, flat within 2e-6 dB below 0.42 of it), so that what the
// recursion plays reaches the host within the lower rate's band, with no sample of delay where
// the structure allows; three times goes through a third-band low-pass. States in double, so that a constant input gives a constant output.
#pragma once

#include <cmath>
#include <cstddef>

namespace loop_rate {

// Two first-order all-passes in series, (a + z^-1) / (1 + a z^-1) each: one branch of the
// half-band at the lower rate.
class Branch {
 public:
  constexpr Branch(double a0, double a1) : a_{a0, a1} {}
  double Next(double x) {
    const double y0 = a_[0] * (x - state_[1]) + state_[0];
    const double y1 = a_[1] * (y0 - state_[2]) + state_[1];
    state_[0] = x;
    state_[1] = y0;
    state_[2] = y1;
    return y1;
  }
  void CutBelow(double level) {
    for (double& s : state_) {
      if (std::fabs(s) < level) s = 0.0;
    }
  }
  bool Finite() const { return std::isfinite(state_[0] + state_[1] + state_[2]); }

 private:
  double a_[2];
  double state_[3] = {};  // the last input and each section's last output
};

// The half-band's coefficients in rising order alternate between its branches; the second
// branch is the one a sample later at the higher rate.
inline constexpr double kHalfBand[] = {0.09200464424439, 0.31713473621202, 0.58449124917119, 0.85419501156970};
constexpr Branch FirstBranch() { return {kHalfBand[0], kHalfBand[2]}; }
constexpr Branch SecondBranch() { return {kHalfBand[1], kHalfBand[3]}; }

// The loop at twice the host's rate: two loop samples for each host sample, both from it, and
// the host sample from both loop outputs. For a loop that passes everything the two stages
// together are an all-pass.
class Twice {
 public:
  template <class Loop>
  float Step(float x, Loop loop) {
    const double first = loop(static_cast<float>(up_first_.Next(x)));
    const double second = loop(static_cast<float>(up_second_.Next(x)));
    return static_cast<float>(0.5 * (down_first_.Next(second) + down_second_.Next(first)));
  }
  void CutBelow(double level) {
    for (Branch* b : {&up_first_, &up_second_, &down_first_, &down_second_}) b->CutBelow(level);
  }
  bool Finite() const {
    return up_first_.Finite() && up_second_.Finite() && down_first_.Finite() && down_second_.Finite();
  }

 private:
  Branch up_first_ = FirstBranch();
  Branch up_second_ = SecondBranch();
  Branch down_first_ = FirstBranch();
  Branch down_second_ = SecondBranch();
};

// The loop at half the host's rate: a loop sample at every other host sample, from it and the
// one before; its output gives that host sample and the next.
class Half {
 public:
  template <class Loop>
  float Step(float x, Loop loop) {
    if (second_) {
      second_ = false;
      earlier_ = down_second_.Next(x);
      return held_;
    }
    second_ = true;
    const double y = loop(static_cast<float>(0.5 * (down_first_.Next(x) + earlier_)));
    held_ = static_cast<float>(up_second_.Next(y));
    return static_cast<float>(up_first_.Next(y));
  }
  void CutBelow(double level) {
    for (Branch* b : {&down_first_, &down_second_, &up_first_, &up_second_}) b->CutBelow(level);
    if (std::fabs(earlier_) < level) earlier_ = 0.0;
    if (std::fabs(held_) < level) held_ = 0.0f;
  }
  bool Finite() const {
    return down_first_.Finite() && down_second_.Finite() && up_first_.Finite() && up_second_.Finite() &&
           std::isfinite(earlier_) && std::isfinite(held_);
  }

 private:
  Branch down_first_ = FirstBranch();
  Branch down_second_ = SecondBranch();
  Branch up_first_ = FirstBranch();
  Branch up_second_ = SecondBranch();
  double earlier_ = 0.0;  // the second branch's output for the host sample before
  float held_ = 0.0f;     // the output for the host sample after a loop sample
  bool second_ = false;
};

// A low-pass at three times a host's rate (elliptic, eighth order, within 0.002 dB and unity at
// DC below 0.42 of the host's rate, 64 dB down from 0.58 of it), in sections of two poles.
class ThirdBand {
 public:
  double Next(double x) {
    for (Section& s : sections_) {
      const double y = s.b0 * x + s.z1;
      s.z1 = s.b1 * x - s.a1 * y + s.z2;
      s.z2 = s.b2 * x - s.a2 * y;
      x = y;
    }
    return x;
  }
  void CutBelow(double level) {
    for (Section& s : sections_) {
      if (std::fabs(s.z1) < level) s.z1 = 0.0;
      if (std::fabs(s.z2) < level) s.z2 = 0.0;
    }
  }
  bool Finite() const {
    double sum = 0.0;
    for (const Section& s : sections_) sum += s.z1 + s.z2;
    return std::isfinite(sum);
  }

 private:
  struct Section {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0;
    double z2 = 0.0;
  };
  Section sections_[4] = {
      {0.0051669558791949928, 0.0081653638581777963, 0.005166955879194992, -0.95743983512435049, 0.25681757822684059},
      {1.0, 0.14472596223737888, 0.99999999999999978, -0.98687192118252332, 0.45055295282624686},
      {1.0, -0.5232415349195304, 1.0000000000000002, -1.0331078570000862, 0.69310446348641297},
      {1.0, -0.74447105298700655, 1.0000000000000002, -1.0987183565472427, 0.90165668276530675},
  };
};

// The loop at one and a half times the host's rate: three times it through the third-band
// low-pass, and half of that through the half-band. The host sample comes from the first of its
// three, which already holds its input.
class ThreeHalves {
 public:
  template <class Loop>
  float Step(float x, Loop loop) {
    const auto inner = [&](double u) { return static_cast<double>(half_.Step(static_cast<float>(u), loop)); };
    const double y = down_.Next(inner(up_.Next(3.0 * x)));
    down_.Next(inner(up_.Next(0.0)));
    down_.Next(inner(up_.Next(0.0)));
    return static_cast<float>(y);
  }
  void CutBelow(double level) {
    up_.CutBelow(level);
    down_.CutBelow(level);
    half_.CutBelow(level);
  }
  bool Finite() const { return up_.Finite() && down_.Finite() && half_.Finite(); }

 private:
  ThirdBand up_;
  ThirdBand down_;
  Half half_;
};

// The loop's rate against the host's.
enum class Ratio { kSame, kTwice, kThreeHalves, kHalf, kQuarter };

// The rate changes a ladder-like loop needs: the one for its ratio (a quarter is a half of a half).
class Changer {
 public:
  template <Ratio kRatio, class Loop>
  float Step(float x, Loop loop) {
    if constexpr (kRatio == Ratio::kSame) {
      return loop(x);
    } else if constexpr (kRatio == Ratio::kTwice) {
      return twice_.Step(x, loop);
    } else if constexpr (kRatio == Ratio::kThreeHalves) {
      return three_halves_.Step(x, loop);
    } else if constexpr (kRatio == Ratio::kHalf) {
      return half_.Step(x, loop);
    } else {
      return half_.Step(x, [&](float y) { return quarter_.Step(y, loop); });
    }
  }
  void CutBelow(double level) {
    twice_.CutBelow(level);
    three_halves_.CutBelow(level);
    half_.CutBelow(level);
    quarter_.CutBelow(level);
  }
  bool Finite() const { return twice_.Finite() && three_halves_.Finite() && half_.Finite() && quarter_.Finite(); }

 private:
  Twice twice_;
  ThreeHalves three_halves_;
  Half half_;
  Half quarter_;  // the inner half of a quarter
};

// The ratio for a host rate: one and a half where that gives a reference rate (32 kHz gives 48),
// else the one that brings it to the least loop rate or above and below twice that (twice at
// most, a quarter at least); and the loop's rate.
struct Choice {
  Ratio ratio;
  float loop_rate;
};
template <std::size_t kCount>
Choice ChoiceFor(float host_rate, const float (&references)[kCount]) {
  const float least = references[0];
  for (const float reference : references) {
    if (1.5f * host_rate == reference) return {Ratio::kThreeHalves, reference};
  }
  if (host_rate < least) return {Ratio::kTwice, 2.0f * host_rate};
  if (host_rate >= 4.0f * least) return {Ratio::kQuarter, 0.25f * host_rate};
  if (host_rate >= 2.0f * least) return {Ratio::kHalf, 0.5f * host_rate};
  return {Ratio::kSame, host_rate};
}

}  // namespace loop_rate
