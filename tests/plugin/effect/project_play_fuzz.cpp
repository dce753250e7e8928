// Reads a project from hostile bytes and plays it as the plug-in does: the effect made from it
// (the document's engine build, voices, sort, start) runs a few small blocks with a note. A
// refused project is an answer; a crash, a hang or a leak is a finding.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "plugin/effect/project_player.h"

namespace {

// Small, so that the inputs find depth rather than spend time.
constexpr effect_test::Playing kFewBlocks{8000.0f, 32, 4};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  effect_test::KeepMessagesQuiet();
  // Recorders in an input write their files into the current folder: keep them out of the tree.
  std::string folder = (std::filesystem::temp_directory_path() / "ov_project_play_fuzz-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  effect_test::PlayProject(std::span(data, size), kFewBlocks);
  return 0;
}
