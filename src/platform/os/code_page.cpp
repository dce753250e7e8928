/*
 * Converts between code page 1252 and Unicode with a single table: the way back searches it
 * through UnicodeOfCp1252.
 */
#include "platform/os/code_page.h"

#include <array>

namespace platform::os {

char32_t UnicodeOfCp1252(std::uint8_t byte) {
  // 0x80 to 0x9F; zero marks the five unassigned bytes.
  static constexpr std::array<char16_t, 32> kHighControls{
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  if (byte < 0x80 || byte > 0x9F) return byte;
  const char16_t mapped = kHighControls[byte - 0x80];
  return mapped != 0 ? mapped : byte;
}

std::uint8_t Cp1252OfUnicode(char32_t code) {
  // 0x80 to 0x9F must be refused here: unassigned bytes map to themselves, so the loop would find
  // byte 0x81 for U+0081.
  if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) return 0;
  if (code <= 0xFF) return static_cast<std::uint8_t>(code);
  // U+20AC, for example, is found at once as 0x80.
  for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
    if (UnicodeOfCp1252(static_cast<std::uint8_t>(byte)) == code) return static_cast<std::uint8_t>(byte);
  }
  return 0;
}

}  // namespace platform::os
