// The second-order state-variable form of two trapezoidal integrators that "Parametric EQ", "All
// Pass" and "SV Filter" run while their coefficients move at every sample. Its state update never stretches
// the state (the update's matrix has a norm of at most 1 at every frequency g and damping k), so
// however fast they move, the state stays within reach of the input. A direct form's histories
// are tied to the coefficients they were made with and can grow without bound when those change
// at audio rate. With fixed coefficients both forms give one response, and the state of one can
// be carried into the other: what it would output from here on with no input.
#pragma once

#include <array>
#include <cmath>

class TrapezoidalSvf {
 public:
  struct Coefficients {
    double g = 0.0;  // tan(pi fc / fs); 0 holds the state
    double k = 2.0;  // damping, 1 / Q
    double a1 = 1.0;
    double a2 = 0.0;
    double a3 = 0.0;
  };
  // The two samples' outputs of a form that no input reaches.
  using Response = std::array<double, 2>;
  // One sample's outputs: s^0, s^1 and s^2 over s^2 + s k + 1.
  struct Outputs {
    double low;
    double band;
    double high;
  };

  static Coefficients For(double g, double k) {
    const double a1 = 1.0 / (1.0 + g * (g + k));
    return {g, k, a1, g * a1, g * g * a1};
  }

  // One sample: the band-pass output, s k / (s^2 + s k + 1) over k.
  double Band(double x, const Coefficients& c) { return Run(x, c).band; }

  Outputs Run(double x, const Coefficients& c) {
    const double v3 = x - ic2_;
    const double v1 = c.a1 * ic1_ + c.a2 * v3;
    const double v2 = ic2_ + c.a2 * ic1_ + c.a3 * v3;
    ic1_ = Guarded(2.0 * v1 - ic1_);
    ic2_ = Guarded(2.0 * v2 - ic2_);
    return {v2, v1, x - c.k * v1 - v2};
  }

  // The band output of the next two samples with no input.
  Response BandWithoutInput(const Coefficients& c) const {
    TrapezoidalSvf copy = *this;
    const double first = copy.Band(0.0, c);
    return {first, copy.Band(0.0, c)};
  }

  // The state whose band output with no input is the response (0 where g is 0, which shows none).
  void SetBandWithoutInput(const Coefficients& c, const Response& band) {
    // Rows: the band output of the state now and one sample on; the determinant is -2 g a1^2.
    const double p = 2.0 * c.a1 * c.a1 - c.a1 - 2.0 * c.a2 * c.a2;
    const double q = -2.0 * c.a1 * c.a2 - c.a2 + 2.0 * c.a2 * c.a3;
    const double determinant = c.a1 * q + c.a2 * p;
    if (!(std::fabs(determinant) > 0.0)) {
      Reset();
      return;
    }
    ic1_ = (q * band[0] + c.a2 * band[1]) / determinant;
    ic2_ = (c.a1 * band[1] - p * band[0]) / determinant;
    if (!IsFinite()) Reset();
  }

  // The state whose next band and low outputs with no input are these.
  void SetWithoutInput(const Coefficients& c, double band, double low) {
    ic1_ = (1.0 + c.g * c.k) * band + c.g * low;
    ic2_ = low - c.g * band;
    if (!IsFinite()) Reset();
  }

  bool IsFinite() const { return std::isfinite(ic1_) && std::isfinite(ic2_); }
  void Reset() { ic1_ = ic2_ = 0.0; }

 private:
  // Below about 1e-34 the state becomes 0 rather than a denormal number.
  static double Guarded(double state) {
    constexpr double kDenormalGuard = 1e-18;
    return (state + kDenormalGuard) - kDenormalGuard;
  }

  double ic1_ = 0.0;
  double ic2_ = 0.0;
};
