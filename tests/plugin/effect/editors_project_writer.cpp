// editors_project_writer <out.ovp>: the module editors' project, and on two lines the ovhost edit
// arguments that open its About box and its pattern-copy dialog.
#include <cstdio>

#include "plugin/effect/effect_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: editors_project_writer <out.ovp>\n");
    return 2;
  }
  const int written =
      effect_test::WriteProjectFile("editors_project_writer", argv[1], [] { return effect_test::EditorsProject()->Bytes(); });
  if (written != 0) return written;
  using effect_test::kEditorsAboutItem;
  using effect_test::kEditorsCopyButton;
  using effect_test::kEditorsMenuPoint;
  std::printf("--rclick %d,%d --click %d,%d\n", kEditorsMenuPoint.x, kEditorsMenuPoint.y, kEditorsAboutItem.x,
              kEditorsAboutItem.y);
  std::printf("--click %d,%d\n", kEditorsCopyButton.x, kEditorsCopyButton.y);
  return 0;
}
