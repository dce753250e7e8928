// The structure view and the paged group, microseconds: a full repaint of an 800 x 600 structure
// view with 60 connection lines between 40 modules (whose boxes the factory does not make yet),
// and a paged group switching between two pages of 20 panel groups each, with the repaint.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/container.h"
#include "document/line.h"
#include "document/plug.h"
#include "modules/ui/ctab_box.h"
#include "platform/ui/headless.h"
#include "support/view_window.h"
#include "widgets/widget_visual_factory.h"

namespace {

struct View {
  View(CContainer& container, int viewKind) : window(application, screen.Root(), {0, 0, 800, 600}, viewKind) {
    SetDocumentVisualFactory(&factory);
    window.Show(container);
    screen.Pump();
  }
  ~View() { SetDocumentVisualFactory(nullptr); }
  void Repaint() {
    dynamic_cast<platform::ui::Window&>(*window.GetContent()).InvalidateRect(nullptr, true);
    screen.Get().PaintAll();
  }
  WidgetVisualFactory factory;
  platform::ui::HeadlessScreen screen{800, 600};
  gui_test::ViewApplication application;
  gui_test::ViewWindow window;
};

void StructureViewWith60Lines(benchmark::State& state) {
  CContainer container;
  std::vector<CUG*> modules;
  for (int i = 0; i < 40; ++i) {
    std::unique_ptr<CDocOb> made = CDocOb::CreateByName("VCA");
    auto* module = dynamic_cast<CUG*>(made.get());
    if (module == nullptr) {
      state.SkipWithError("no VCA");
      return;
    }
    const int x = (i % 8) * 100 + 10;
    const int y = (i / 8) * 120 + 10;
    module->SetViewRect(view_kind::kStructure, {x, y, x + 80, y + 90});
    module->FindPlug(DR_OUT, PT_AUDIO, 0)->SetPosition(x + 81, y + 30);
    module->FindPlug(DR_IN, PT_AUDIO, 0)->SetPosition(x - 1, y + 30);
    modules.push_back(module);
    container.AddChild(std::move(made));
  }
  // Lines to the right run straight, the others turn back.
  for (int k = 0; k < 60; ++k) {
    container.Connect(modules[k % 40]->FindPlug(DR_OUT, PT_AUDIO, 0), modules[(k * 7 + 3) % 40]->FindPlug(DR_IN, PT_AUDIO, 0));
  }
  View view(container, view_kind::kStructure);
  for (auto _ : state) view.Repaint();
}
BENCHMARK(StructureViewWith60Lines)->Unit(benchmark::kMicrosecond);

void PageSwitchOf20Controls(benchmark::State& state) {
  CContainer container;
  auto* group = dynamic_cast<CTabBox*>(&container.AddObject(CDocOb::CreateByName("Paged Group")));
  group->SetViewRect(view_kind::kPanel, {10, 10, 790, 590});
  for (int i = 0; i < 40; ++i) {
    CDocOb& box = container.AddObject(CDocOb::CreateByName("Panel Group"));
    const int x = (i % 5) * 150;
    const int y = (i / 10) * 140;
    box.SetViewRect(view_kind::kPanel, {x, y, x + 140, y + 130});
    group->AddAssignment(box, i % 2);
  }
  View view(container, view_kind::kPanel);
  CPlug2* page = group->GetPlug("Page");
  int shown = 0;
  for (auto _ : state) {
    shown = 1 - shown;
    page->SetValueText(shown == 0 ? "0" : "1");
    view.screen.Get().PaintAll();
  }
}
BENCHMARK(PageSwitchOf20Controls)->Unit(benchmark::kMicrosecond);

}  // namespace
