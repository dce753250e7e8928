#pragma once
// Texts are 8-bit bytes of code page 1252; glyphs are looked up by Unicode.

#include <cstdint>

namespace platform::os {

// The code point of a byte; bytes the code page leaves unassigned keep their own value.
char32_t UnicodeOfCp1252(std::uint8_t byte);
// The byte of a printable character (a control character counts as none); 0 for a character the
// code page lacks.
std::uint8_t Cp1252OfUnicode(char32_t code);

}  // namespace platform::os
