#pragma once
// Number texts that do not depend on the process locale: hosts set LC_NUMERIC to whatever the
// user has, and the texts of a project always use a decimal point.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::os {

// strtod's rules for decimal numbers: leading white space, an optional sign, digits with an
// optional '.', an optional exponent; reading stops at the first character that cannot continue
// the number; 0 when nothing can be read; +-HUGE_VAL on overflow and 0 on underflow.
double ParseDouble(std::string_view text);

// strtol's rules in 32 bits: leading white space, an optional sign, an optional "0x" in base 16;
// base 0 takes 16 after "0x", 8 after "0", else 10. Out-of-range values saturate; nothing
// readable, or a base other than 0 and 2 to 36, gives 0. end, when given, gets where reading
// stopped, as strtol's end pointer: 0 when nothing was read.
std::int32_t ParseInt(std::string_view text, int base, std::size_t* end = nullptr);

// printf's "%*.*f": `decimals` digits after the point, blanks in front up to minWidth.
std::string FormatFixed(double value, int decimals, int minWidth = 0);

// printf's "%d".
std::string FormatInt(std::int64_t value);

// The shortest decimal text without an exponent that ParseDouble reads back as exactly the value.
std::string FormatExact(double value);

}  // namespace platform::os
