// panel_project_writer [--slider] <out.ovp>: the panel fixture (effect_test::PanelProject), with
// --slider the copy whose inner container holds a slider too.
#include <cstdio>
#include <cstring>

#include "plugin/effect/effect_fixture.h"

int main(int argc, char** argv) {
  const bool withSlider = argc == 3 && std::strcmp(argv[1], "--slider") == 0;
  if (argc != 2 && !withSlider) {
    std::fprintf(stderr, "usage: panel_project_writer [--slider] <out.ovp>\n");
    return 2;
  }
  return effect_test::WriteProjectFile("panel_project_writer", argv[argc - 1], [&] { return effect_test::PanelProject(withSlider); });
}
