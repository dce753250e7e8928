// The embedded-project note reader over arbitrary files: the file error or an answer, nothing else.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/os/files.h"
#include "plugin/embedded_project.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    plugin::FindProjectNote(std::span<const std::uint8_t>(data, size));
  } catch (const platform::os::FileException&) {
  }
  return 0;
}
