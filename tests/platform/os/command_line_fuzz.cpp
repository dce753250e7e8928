// The command-line splitter on any bytes: no crash, no hang, and no word longer than the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/os/process.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  for (const auto& word : platform::os::SplitCommandLine(line)) {
    if (word.size() > size) std::abort();
  }
  return 0;
}
