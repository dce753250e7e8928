// Reads hostile archives: object references, strings and counts in any order, driven by the
// input. Every outcome but an ArchiveException is a finding (crash, leak, hang).

#include <cstddef>
#include <cstdint>

#include "platform/archive/test_classes.h"

using archive_test::Archive;
using archive_test::ArchiveException;
using archive_test::CObject;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Archive ar = Archive::Loading(std::span(data, size));
  std::vector<std::unique_ptr<CObject>> owned;
  try {
    while (ar.Remaining() > 0) {
      switch (ar.Read<std::uint8_t>() % 4) {
        case 0: owned.push_back(ar.ReadOwned<CObject>()); break;
        case 1: ar.ReadReference<CObject>(); break;
        case 2: ar.ReadText(); break;
        default: ar.ReadCount(); break;
      }
    }
  } catch (const ArchiveException&) {
  }
  return 0;
}
