/*
 * Both readers skip blanks, take the sign off themselves and read an unsigned number, to which the
 * sign is applied last. Text after the number is ignored.
 */
#include "engine/text_number.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace {

// The cast to unsigned char matters: isspace is undefined for negative char values other than EOF.
std::string_view SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
  return text.substr(i);
}

// Splits off a leading sign; from_chars takes '-' but not '+'.
bool TakeSign(std::string_view& text) {
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
  const bool negative = text[0] == '-';
  text.remove_prefix(1);
  return negative;
}

}  // namespace

double ReadDecimalNumber(std::string_view text) {
  text = SkipBlanks(text);
  const bool negative = TakeSign(text);
  // from_chars would accept a minus left after the first sign, so "+-5" is stopped here and reads
  // as 0.
  if (text.empty() || text[0] == '+' || text[0] == '-') return 0.0;
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // Like strtod: overflow gives infinity, underflow 0.
    const std::string_view number(text.data(), static_cast<std::size_t>(end - text.data()));
    // from_chars leaves value unchanged when out of range, so the exponent's sign decides:
    // "1e-999" gives 0 and "1e999" infinity.
    const std::size_t exponent = number.find_first_of("eE");
    const bool tiny = exponent != std::string_view::npos && exponent + 1 < number.size() &&
                      number[exponent + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (error != std::errc{}) {
    return 0.0;
  }
  return negative ? -value : value;
}

std::int64_t ReadDecimalInteger(std::string_view text) {
  text = SkipBlanks(text);
  const bool negative = TakeSign(text);
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, as unsigned arithmetic would wrap silently: 1844674407370955161
    // can still take the digit 5, but not 6.
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      overflow = true;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    // The negative side reaches one further than kMax; that magnitude does not fit the signed
    // type, so its result is returned directly instead of being negated.
    if (overflow || magnitude > kMax + 1) return std::numeric_limits<std::int64_t>::min();
    return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                 : -static_cast<std::int64_t>(magnitude);
  }
  if (overflow || magnitude > kMax) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(magnitude);
}
