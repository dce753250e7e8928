#pragma once
// Archives may hold strings of 16-bit characters; the system works with 8-bit text in the
// Windows Western code page (1252), so they are converted to it on reading.

#include <span>
#include <string>

namespace platform::archive {

// Code page 1252 text of UTF-16 code units. A character the code page lacks becomes '?'
// (a surrogate pair counts as one character).
std::string WideToAnsi(std::span<const char16_t> units);

}  // namespace platform::archive
