// A formula in x evaluated to a number: what the formula wave shaper draws and fills its curve
// table through.
#pragma once

#include <span>
#include <string_view>

class Formula {
 public:
  // The formula's value at x; 0, or the value reached before the fault, when it cannot be
  // evaluated. Allocates nothing and takes no lock.
  virtual double EvaluateAt(std::string_view formula, double x) = 0;
  // EvaluateAt's value at each x (as many as both spans hold), bit for bit, the text read once.
  virtual void EvaluateEach(std::string_view formula, std::span<const double> xs, std::span<double> values) = 0;

 protected:
  ~Formula() = default;
};
