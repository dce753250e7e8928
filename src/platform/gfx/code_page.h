#pragma once
// Texts are 8-bit bytes of code page 1252; glyphs are looked up by Unicode.

#include <cstdint>

namespace platform::gfx {

// The code point of a byte; bytes the code page leaves unassigned keep their own value.
char32_t UnicodeOfCp1252(std::uint8_t byte);

}  // namespace platform::gfx
