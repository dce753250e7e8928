/*
 * Makes the one-second sine tables that a TableFeed loops; a whole-number frequency ends on a full
 * cycle, so the loop joins without a step.
 */
#include "table_feed.h"

#include <cmath>
#include <numbers>

namespace signal_bench {

std::vector<float> SineTable(float rate, double frequency, double offset, double amplitude) {
  std::vector<float> table(static_cast<std::size_t>(rate));
  for (std::size_t t = 0; t < table.size(); ++t) {
    const double angle = 2.0 * std::numbers::pi * frequency * static_cast<double>(t) / rate;
    table[t] = static_cast<float>(offset + amplitude * std::sin(angle));
  }
  return table;
}

}  // namespace signal_bench
