// The texts of the messages shown since the last clear, oldest first: what suites compare.
#pragma once

#include <string>
#include <vector>

#include "platform/os/messages.h"

namespace os_test {

inline std::vector<std::string> CapturedTexts() {
  std::vector<std::string> texts;
  for (const platform::os::Message& message : platform::os::CapturedMessages()) texts.push_back(message.text);
  return texts;
}

}  // namespace os_test
