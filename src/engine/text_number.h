// Locale-independent reading of numbers from value texts, with the lenient rules of the C
// library's conversions: leading blanks are skipped, the longest number at the front is read,
// and a text that does not start with a number reads as 0.
#pragma once

#include <cstdint>
#include <string_view>

double ReadDecimalNumber(std::string_view text);
// Base 10; saturates at the limits of 64 bits.
std::int64_t ReadDecimalInteger(std::string_view text);
