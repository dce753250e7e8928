// patch_parameters_project_writer <out.ovp>: the project of the three patch parameters.
#include <cstdio>

#include "plugin/effect/effect_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: patch_parameters_project_writer <out.ovp>\n");
    return 2;
  }
  return effect_test::WriteProjectFile("patch_parameters_project_writer", argv[1],
                                       [] { return effect_test::PatchParametersProject()->Bytes(); });
}
