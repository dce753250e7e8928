#include "platform/vst/vst_text.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence that starts at text[start], or 0 when none does.
std::size_t SequenceLength(std::string_view text, std::size_t start) {
  const auto lead = static_cast<unsigned char>(text[start]);
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the byte after the lead, which rules out overlong
  unsigned char high = 0xBF; // forms, surrogates and code points past U+10FFFF
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (start + length > text.size()) return 0;
  const auto second = static_cast<unsigned char>(text[start + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = start + 2; i < start + length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) return 0;
  }
  return length;
}

}  // namespace

std::size_t VstTextCutLength(std::string_view text, std::size_t maxLength) {
  if (text.size() <= maxLength) return text.size();
  // The first byte cut off continues a sequence when one of the three bytes before it leads one
  // that reaches past the cut.
  for (std::size_t back = 1; back <= 3 && back <= maxLength; ++back) {
    const std::size_t start = maxLength - back;
    if (IsContinuation(static_cast<unsigned char>(text[start]))) continue;
    return start + SequenceLength(text, start) > maxLength ? start : maxLength;
  }
  return maxLength;
}

void copyVstString(char* destination, std::string_view text, std::size_t maxLength) {
  if (destination == nullptr) {
    return;
  }
  const std::size_t length = VstTextCutLength(text, maxLength);
  if (length > 0) std::memcpy(destination, text.data(), length);  // an empty view may hold null
  destination[length] = '\0';
}
