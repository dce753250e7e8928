// soundfont_project_writer <bank.sf2> <out.ovp>: a project whose "Soundfont Player" plays the
// bank, which the project embeds under its file name.
#include <cstdio>
#include <filesystem>

#include "app/imbedded_file.h"
#include "platform/os/files.h"
#include "plugin/effect/effect_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: soundfont_project_writer <bank.sf2> <out.ovp>\n");
    return 2;
  }
  return effect_test::WriteProjectFile("soundfont_project_writer", argv[2], [&] {
    const std::filesystem::path bank_path(argv[1]);
    imbedded_file embedded(bank_path.filename().string(), platform::os::ReadFileBytes(argv[1], effect_test::kMaxEmbeddedFile));
    imbedded_file* files[] = {&embedded};
    return effect_test::SoundFontProject(bank_path.stem().string())->Bytes(files);
  });
}
