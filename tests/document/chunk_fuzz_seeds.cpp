// Writes the chunk fuzzer's seeds into the folder given: the host's bank chunks of its patch
// (chunk_fuzz_patch.h) after a user's edits, with the hosted plug-in's programs chunks and not,
// each after the fuzzer's first byte.

#include <string>
#include <vector>

#include "document/chunk_fuzz_patch.h"
#include "support/seed_file.h"

namespace {

std::vector<std::uint8_t> EditedSession(bool chunkedPlugin) {
  chunk_fuzz::Patch patch(chunkedPlugin);
  patch.own->SetCurrentProgram(3);
  patch.own->SetProgramName("Mine");
  patch.names->SetCurrentProgram(5);
  patch.names->SetPatchName(2, "Dark");
  patch.hosted->SelectProgram(1);
  patch.hosted->SetProgramName("Lead Two");
  patch.hosted->GetVstParameters()[0]->SetMidiController(7);
  patch.beat->SetTempo(97.0f);
  patch.beat->SetPattern(4);
  patch.beat->SetStepBit(3, true);
  patch.line->SetMode(true);
  patch.line->SetStepCount(5);
  std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(chunkedPlugin ? 2 : 0)};
  const void* data = nullptr;
  const int size = patch.main->GetHostChunk(&data, false);
  seed.insert(seed.end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
  return seed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = std::string(argv[1]) + "/";
  const bool written = fuzz_seeds::Write(folder + "session_plugin_values", EditedSession(false)) &&
                       fuzz_seeds::Write(folder + "session_plugin_chunks", EditedSession(true));
  return written ? 0 : 1;
}
