// A formula in x evaluated to a number: what the formula wave shaper draws and fills its curve
// table through.
#pragma once

#include <string_view>

class Formula {
 public:
  // The formula's value at x; 0, or the value reached before the fault, when it cannot be
  // evaluated. Allocates nothing and takes no lock.
  virtual double EvaluateAt(std::string_view formula, double x) = 0;

 protected:
  ~Formula() = default;
};
