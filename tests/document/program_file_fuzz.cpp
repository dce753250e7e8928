// Reads hostile bytes as a program or bank file (first byte: which). Every outcome but a
// format error is a finding.

#include <cstddef>
#include <cstdint>

#include "document/program_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  try {
    const program_file::ChunkFile file = program_file::Parse(std::span(data + 1, size - 1), (data[0] & 1) != 0);
    if (!file.chunk.empty()) (void)file.chunk.back();
  } catch (const program_file::FormatError&) {
  }
  return 0;
}
