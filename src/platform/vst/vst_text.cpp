#include "platform/vst/vst_text.h"

#include <algorithm>
#include <cstring>

void copyVstString(char* destination, std::string_view text, std::size_t maxLength) {
  if (destination == nullptr) {
    return;
  }
  const std::size_t length = std::min(text.size(), maxLength);
  std::memcpy(destination, text.data(), length);
  destination[length] = '\0';
}
