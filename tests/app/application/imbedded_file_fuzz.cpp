// Embedded files read from hostile archive bytes: an error or an object, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/imbedded_file.h"
#include "platform/archive/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    platform::archive::Archive ar = platform::archive::Archive::Loading(std::span<const std::uint8_t>(data, size));
    ar.ReadOwned<imbedded_file>();
  } catch (const platform::archive::ArchiveException&) {
  }
  return 0;
}
