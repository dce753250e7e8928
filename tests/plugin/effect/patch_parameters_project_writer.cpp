// patch_parameters_project_writer <out.ovp>: the project of the three patch parameters.
#include <cstdio>
#include <exception>
#include <fstream>

#include "plugin/effect/effect_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: patch_parameters_project_writer <out.ovp>\n");
    return 2;
  }
  try {
    const std::vector<std::uint8_t> bytes = effect_test::PatchParametersProject()->Bytes();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "patch_parameters_project_writer: %s\n", error.what());
    return 1;
  }
}
