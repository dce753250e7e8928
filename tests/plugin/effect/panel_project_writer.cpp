// panel_project_writer [--slider] <out.ovp>: the panel fixture, an editor of 320 x 240. A sub
// panel at (10, 10, 310, 160) shows the sibling container "Inner", which holds a "Patch Select"
// (so its panel comes with a program bar) and an image at (10, 10, 30, 30); a paged group at
// (10, 170, 210, 230), on its second page, holds image A on the first page at (10, 10, 30, 30)
// and image B on the second at (50, 10, 70, 30), in the group's coordinates. With --slider,
// "Inner" also holds a slider whose value differs from program to program.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "document/container.h"
#include "document/plug.h"
#include "modules/ui/cportal.h"
#include "modules/ui/ctab_box.h"
#include "modules/ui/ctl_slider.h"
#include "plugin/effect/effect_fixture.h"

namespace {

CDocOb& Add(CContainer& container, const char* type, const Rect& panelRect) {
  std::unique_ptr<CDocOb> made = CDocOb::CreateByName(type);
  if (made == nullptr) throw std::logic_error(std::string("no module type ") + type);
  made->SetViewRect(view_kind::kPanel, panelRect);
  return container.AddObject(std::move(made));
}

CContainer& AddInner(CContainer& main, bool withSlider) {
  auto& inner = dynamic_cast<CContainer&>(Add(main, "Container", {}));
  inner.SetName("Inner");
  Add(inner, "Patch Select", {});
  Add(inner, "Image", {10, 10, 30, 30});
  if (withSlider) {
    auto& slider = dynamic_cast<Ctl_Slider&>(Add(inner, "Slider", {40, 10, 120, 110}));
    for (int program = 0; program < CControl::kPatchCount; ++program) slider.SetPatchFloatValue(program, program % 10);
  }
  return inner;
}

std::vector<std::uint8_t> PanelProject(bool withSlider) {
  effect_test::Project project("Panels");
  CContainer& main = project.Main();
  project.Document().SetEditorSize(320, 240);
  AddInner(main, withSlider);
  CDocOb& a = Add(main, "Image", {10, 10, 30, 30});
  a.SetName("A");
  CDocOb& b = Add(main, "Image", {50, 10, 70, 30});
  b.SetName("B");
  auto& portal = dynamic_cast<CPortal&>(Add(main, "Sub Panel", {10, 10, 310, 160}));
  const std::string targets = portal.BuildTargetList();
  portal.SetTargetIndex(1);  // after "<none>"
  if (portal.GetName() != "Inner") throw std::logic_error("the sub panel's list is " + targets);
  // Added last, so that it is the panel's first child: its frame takes the images' visuals.
  auto& group = dynamic_cast<CTabBox&>(Add(main, "Paged Group", {10, 170, 210, 230}));
  group.AddAssignment(a, 0);
  group.AddAssignment(b, 1);
  group.GetPlug("Page")->SetValueText("1");
  return project.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  const bool withSlider = argc == 3 && std::strcmp(argv[1], "--slider") == 0;
  if (argc != 2 && !withSlider) {
    std::fprintf(stderr, "usage: panel_project_writer [--slider] <out.ovp>\n");
    return 2;
  }
  return effect_test::WriteProjectFile("panel_project_writer", argv[argc - 1], [&] { return PanelProject(withSlider); });
}
