#include "platform/vst/vst_text.h"

#include <algorithm>
#include <cstring>

void copyVstString(char* destination, std::string_view text, std::size_t maxLength) {
  if (destination == nullptr) {
    return;
  }
  const std::size_t length = std::min(text.size(), maxLength);
  if (length > 0) std::memcpy(destination, text.data(), length);  // an empty view may hold null
  destination[length] = '\0';
}
