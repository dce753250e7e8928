/*
 * Turns command-line words into numbers, and numbers and codes into text. Both parsers go through
 * one template that insists on using up the whole word, and the decibel text is built on the
 * fixed-point formatter. Bad input throws, while a number that cannot be printed becomes a
 * placeholder.
 */
#include "ovhost/arguments.h"

#include <charconv>
#include <cmath>

namespace ovhost {

namespace {

template <typename Number>
Number parseWhole(std::string_view text, std::string_view what) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars reports success for "12x" after reading 12, so comparing stop with end is what
  // rejects the rest. Out-of-range values come back as an error and get the same message.
  if (text.empty() || error != std::errc() || stop != end) {
    throw UsageError(std::string(what) + " is not a number: '" + std::string(text) + "'");
  }
  return value;
}

}  // namespace

double parseDouble(std::string_view text, std::string_view what) {
  const double value = parseWhole<double>(text, what);
  // from_chars accepts "inf" and "nan" as doubles, so they have to be turned away here.
  if (!std::isfinite(value)) {
    throw UsageError(std::string(what) + " must be finite");
  }
  return value;
}

int64_t parseInteger(std::string_view text, std::string_view what) {
  return parseWhole<int64_t>(text, what);
}

std::string formatNumber(double value, int decimals) {
  char digits[64];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  // to_chars writes no terminator, so the length comes from result.ptr. A value too long for the
  // buffer, such as 1e100 in fixed form, gives "?".
  return result.ec == std::errc() ? std::string(digits, result.ptr) : "?";
}

std::string formatDecibels(double level) {
  // Written as a negation so that NaN also lands here, with zero and negative levels. A level of
  // 0.5 goes on to give "-6.02".
  if (!(level > 0.0)) {
    return "-inf";
  }
  return formatNumber(20.0 * std::log10(level), 2);
}

std::string fourCharText(VstInt32 code) {
  std::string text;
  const auto bits = static_cast<uint32_t>(code);
  // Takes the highest byte first: 0x41420043 becomes "AB?C".
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto byte = static_cast<unsigned char>(bits >> shift);
    text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
  }
  return text;
}

}  // namespace ovhost
