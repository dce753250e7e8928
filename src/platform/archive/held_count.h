#pragma once
// A stored 32-bit count of items, each at least itemBytes long, that the bytes left must hold: a
// negative count raises generic, one they cannot hold endOfFile.

#include <cstddef>
#include <cstdint>

#include "platform/archive/archive.h"
#include "platform/archive/archive_exception.h"

namespace platform::archive {

inline std::size_t ReadHeldCount(Archive& ar, std::size_t itemBytes) {
  const auto count = ar.Read<std::int32_t>();
  if (count < 0) throw ArchiveException(ArchiveException::Cause::generic, "negative count");
  ar.Require(static_cast<std::size_t>(count) * itemBytes);
  return static_cast<std::size_t>(count);
}

}  // namespace platform::archive
