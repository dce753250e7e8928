// The point texts of the envelope and wave shaper panels: items "(" first "," second ")", an
// item's first character "S" marking it (the envelope's sustain point), anything between items
// skipped. A "(" or "," that is missing, or stands after the ")", reads as if at the text's start
// (the first number from the start, the second from the start up to the ")"). A number beyond
// float range reads 0.
#pragma once

#include <cfloat>
#include <cmath>
#include <string_view>

#include "platform/os/numbers.h"

namespace point_text {

inline double ReadNumber(std::string_view text) {
  const double value = platform::os::ParseDouble(text);
  return std::fabs(value) <= FLT_MAX ? value : 0.0;
}

// take(first, second, marked) for each item until it answers false or the items end.
template <class Take>
void Scan(std::string_view text, Take&& take) {
  using Index = std::ptrdiff_t;
  while (!text.empty()) {
    const std::size_t close = text.find(')');
    if (close == std::string_view::npos || close == 0) return;
    const auto before_close = [&](char c) -> Index {
      const std::size_t at = text.find(c);
      return at < close ? static_cast<Index>(at) : -1;
    };
    // A slice of count characters from start; empty for a negative count.
    const auto slice = [&](Index start, Index count) {
      return count > 0 ? text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count))
                       : std::string_view();
    };
    const Index open = before_close('(');
    const Index comma = before_close(',');
    const Index end = static_cast<Index>(close);
    const double first = ReadNumber(slice(open + 1, comma - open - 1));
    const double second = ReadNumber(slice(comma + 1, end - comma - 1));
    if (!take(first, second, text[0] == 'S')) return;
    text.remove_prefix(close + 1);
  }
}

}  // namespace point_text
