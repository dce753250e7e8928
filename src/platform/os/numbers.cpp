/*
 * Converts between numbers and text without consulting the locale. The parsers find the longest
 * readable prefix by hand, sign and white space included; ParseDouble then gives from_chars the
 * unsigned part, while ParseInt adds up the digits itself. The formatters write with to_chars into
 * stack buffers sized for the longest possible result, and take the length from the returned
 * pointer because no terminator is written.
 */
#include "platform/os/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform::os {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipSpaces(std::string_view text, std::size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Above the largest base, 36, so the single test against the base also rejects characters that
  // are no digits.
  return 99;
}

// Whether a number from_chars could not represent is too large (rather than too small): its
// first significant digit stands left of the decimal point once the exponent is applied.
bool IsOverflow(std::string_view mantissa, std::string_view exponent) {
  long long order = 0;
  const auto parsed = std::from_chars(exponent.data(), exponent.data() + exponent.size(), order);
  if (parsed.ec == std::errc::result_out_of_range) {
    // Halved so that adding the digit offset below cannot overflow.
    order = exponent.starts_with('-') ? std::numeric_limits<long long>::min() / 2
                                      : std::numeric_limits<long long>::max() / 2;
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  // "123.4" with exponent 400 has its first digit 3 places left of the point: 400 + 3 = 403, too
  // large. "0.001" with -400 gives -400 - 3 + 1 = -402, too small.
  order += first < point ? static_cast<long long>(point - first) : -static_cast<long long>(first - point) + 1;
  return order > 0;
}

}  // namespace

double ParseDouble(std::string_view text) {
  std::size_t at = SkipSpaces(text, 0);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';

  const std::size_t mantissaStart = at;
  at = SkipDigits(text, at);
  std::size_t digits = at - mantissaStart;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction = at + 1;
    at = SkipDigits(text, fraction);
    digits += at - fraction;
  }
  // Digits on either side of the point suffice: ".5" and "5." are numbers, a lone "." is not.
  if (digits == 0) return 0.0;
  const std::string_view mantissa = text.substr(mantissaStart, at - mantissaStart);

  std::string_view exponent;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t sign = at + 1;
    std::size_t exponentDigits = sign;
    if (exponentDigits < text.size() && (text[exponentDigits] == '+' || text[exponentDigits] == '-')) {
      ++exponentDigits;
    }
    const std::size_t end = SkipDigits(text, exponentDigits);
    // An exponent without digits is left unread, so "2e+" is 2.
    if (end > exponentDigits) {
      // from_chars takes "-12" but not "+12".
      if (text[sign] == '+') ++sign;
      exponent = text.substr(sign, end - sign);
      at = end;
    }
  }

  const std::string_view number = text.substr(mantissaStart, at - mantissaStart);
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::general);
  (void)end;
  // from_chars leaves value untouched when out of range, so the result is chosen here.
  if (error == std::errc::result_out_of_range) {
    value = IsOverflow(mantissa, exponent) ? HUGE_VAL : 0.0;
  }
  // The sign goes on last, which also turns "-0" into negative zero.
  return negative ? -value : value;
}

std::int32_t ParseInt(std::string_view text, int base, std::size_t* end) {
  if (end != nullptr) *end = 0;
  if (base != 0 && (base < 2 || base > 36)) return 0;
  std::size_t at = SkipSpaces(text, 0);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';

  // strtol takes "0x" only when a hex digit follows it.
  const bool hexPrefix = at + 2 < text.size() && text[at] == '0' &&
                         (text[at + 1] == 'x' || text[at + 1] == 'X') && DigitValue(text[at + 2]) < 16;
  if (base == 0) base = hexPrefix ? 16 : (at < text.size() && text[at] == '0' ? 8 : 10);
  // Without a hex digit after it, "0x" is read as the number 0 and reading stops at the x.
  if (base == 16 && hexPrefix) at += 2;

  // Accumulate the magnitude in 64 bits and stop growing it once it is past every int32.
  constexpr std::int64_t kLimit = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  const std::size_t digits = at;
  for (; at < text.size() && DigitValue(text[at]) < base; ++at) {
    // The cap stays beyond both int32 limits, so the clamp below still saturates, and 2^32 * 36 +
    // 35 fits easily in 64 bits. Digits past the cap are still consumed, so end lands after the
    // whole number.
    magnitude = std::min(magnitude * base + DigitValue(text[at]), kLimit);
  }
  // Spaces or a sign without a digit leave end at 0.
  if (end != nullptr && at > digits) *end = at;
  const std::int64_t value = negative ? -magnitude : magnitude;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string FormatFixed(double value, int decimals, int minWidth) {
  // With at most 100 decimals the text needs 1 + 309 + 1 + 100 = 411 characters, within the
  // buffer.
  decimals = std::clamp(decimals, 0, 100);
  // The longest fixed text: sign, 309 integer digits, point, decimals.
  char buffer[416];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  // Compared as int, so that a negative minWidth means no padding instead of a huge unsigned
  // width.
  if (static_cast<int>(text.size()) < minWidth) text.insert(0, minWidth - text.size(), ' ');
  return text;
}

std::string FormatExact(double value) {
  // Tiny values are the longest here: the smallest negative one, about -5e-324, takes 327
  // characters.
  char buffer[416];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

std::string FormatInt(std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace platform::os
