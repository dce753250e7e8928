// Command-line words: usage errors and locale-independent numbers (a plug-in may have changed the
// process's C locale, so nothing here goes through it).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/vst/aeffect.h"

namespace ovhost {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole text as a number; throws UsageError naming what when it is not one.
double parseDouble(std::string_view text, std::string_view what);
int64_t parseInteger(std::string_view text, std::string_view what);

std::string formatNumber(double value, int decimals);
// A level in dB relative to full scale, "-inf" for silence.
std::string formatDecibels(double level);
// A four-character code as text, with bytes that are not printable shown as '?'.
std::string fourCharText(VstInt32 code);

}  // namespace ovhost
