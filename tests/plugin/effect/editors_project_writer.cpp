// editors_project_writer <out.ovp>: the module editors' project, and on two lines the ovhost edit
// arguments that open its About box and its pattern-copy dialog.
#include <cstdio>
#include <exception>
#include <fstream>

#include "plugin/effect/effect_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: editors_project_writer <out.ovp>\n");
    return 2;
  }
  try {
    const std::vector<std::uint8_t> bytes = effect_test::EditorsProject()->Bytes();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return 1;
    using effect_test::kEditorsAboutItem;
    using effect_test::kEditorsCopyButton;
    using effect_test::kEditorsMenuPoint;
    std::printf("--rclick %d,%d --click %d,%d\n", kEditorsMenuPoint.x, kEditorsMenuPoint.y, kEditorsAboutItem.x,
                kEditorsAboutItem.y);
    std::printf("--click %d,%d\n", kEditorsCopyButton.x, kEditorsCopyButton.y);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "editors_project_writer: %s\n", error.what());
    return 1;
  }
}
