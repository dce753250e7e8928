// soundfont_project_writer <bank.sf2> <out.ovp>: a project whose "Soundfont Player" plays the
// bank, which the project embeds under its file name.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/imbedded_file.h"
#include "plugin/effect/effect_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: soundfont_project_writer <bank.sf2> <out.ovp>\n");
    return 2;
  }
  try {
    const std::filesystem::path bank_path(argv[1]);
    std::ifstream in(bank_path, std::ios::binary);
    std::vector<std::uint8_t> bank{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bank.empty()) throw std::runtime_error("cannot read " + bank_path.string());
    imbedded_file embedded(bank_path.filename().string(), std::move(bank));
    imbedded_file* files[] = {&embedded};
    const std::vector<std::uint8_t> bytes = effect_test::SoundFontProject(bank_path.stem().string())->Bytes(files);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "soundfont_project_writer: %s\n", error.what());
    return 1;
  }
}
