// Writes the whole-path fuzzer's seeds into the folder given: a project of one module of each
// registered type, wired to the host, as the document's store direction writes it.

#include <string>
#include <vector>

#include "plugin/effect/project_player.h"
#include "support/seed_file.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  effect_test::KeepMessagesQuiet();
  const std::string folder = std::string(argv[1]) + "/";
  bool written = true;
  for (const std::string& type : effect_test::ModuleTypeNames()) {
    written = fuzz_seeds::Write(folder + "one_" + fuzz_seeds::FileName(type), effect_test::OneModuleProject(type)->Bytes()) && written;
  }
  return written ? 0 : 1;
}
