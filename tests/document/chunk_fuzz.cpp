// Gives hostile bytes to a container as the host's program chunk (first byte: preset or bank,
// whether the hosted plug-in's programs are chunks, and the current program), with the section
// after a bank's programs that the patch's modules read their records from: an inner
// container's bank, another's names, a hosted plug-in's state and two sequencers' patterns
// (chunk_fuzz_patch.h); then writes its chunk again. No outcome may crash, hang or leak.

#include <cstddef>
#include <cstdint>

#include "document/chunk_fuzz_patch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  chunk_fuzz::Fake();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  chunk_fuzz::Patch patch((data[0] & 2) != 0);
  const bool preset = (data[0] & 1) != 0;
  patch.main->SetCurrentProgram(data[0] >> 2);
  patch.main->SetHostChunk(data + 1, static_cast<int>(size - 1), preset);
  const void* chunk = nullptr;
  (void)patch.main->GetHostChunk(&chunk, preset);
  return 0;
}
