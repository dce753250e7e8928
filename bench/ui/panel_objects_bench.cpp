// The structure view and the paged group, microseconds: a full repaint of an 800 x 600 structure
// view of 40 module boxes with 60 connection lines between them, one box moved by (5, 0) with
// the 6 lines to its neighbours following, and a paged group switching between two pages of 20 panel groups each,
// each with the repaint.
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

// 40 "VCA" boxes in rows of 8. The one in row 2, column 3 feeds 6 of its neighbours; 54 lines
// run between the others, each to a box 1 or 6 places on (those to the right straight, the
// others turning back). Shown in a view unless the build has no "VCA" (the benchmark is skipped).
struct StructureOf40Boxes {
  static constexpr int kMoved = 19;

  explicit StructureOf40Boxes(benchmark::State& state) {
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
      modules.push_back(module);
      container.AddChild(std::move(made));
    }
    for (const int neighbour : {10, 11, 12, 18, 20, 27}) Connect(kMoved, neighbour);
    std::vector<int> others;
    for (int i = 0; i < 40; ++i) {
      if (i != kMoved) others.push_back(i);
    }
    for (int k = 0; k < 54; ++k) {
      const int from = k % 39;
      Connect(others[from], others[(from + (k < 39 ? 1 : 6)) % 39]);
    }
    view = std::make_unique<View>(container, view_kind::kStructure);
  }
  void Connect(int from, int to) {
    container.Connect(modules[from]->FindPlug(DR_OUT, PT_AUDIO, 0), modules[to]->FindPlug(DR_IN, PT_AUDIO, 0));
  }

  CContainer container;
  std::vector<CUG*> modules;
  std::unique_ptr<View> view;
};

void StructureViewOf40BoxesAnd60Lines(benchmark::State& state) {
  StructureOf40Boxes structure(state);
  if (structure.view == nullptr) return;
  for (auto _ : state) structure.view->Repaint();
}
BENCHMARK(StructureViewOf40BoxesAnd60Lines)->Unit(benchmark::kMicrosecond);

void BoxMovedWith6Lines(benchmark::State& state) {
  StructureOf40Boxes structure(state);
  if (structure.view == nullptr) return;
  CVisualOb* box = nullptr;
  std::unique_ptr<VisualObIterator> it = structure.view->window.View().NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    if (it->CurrentItem()->GetDocOb() == structure.modules[StructureOf40Boxes::kMoved]) box = it->CurrentItem();
  }
  int step = 5;
  for (auto _ : state) {
    box->OffsetBy({step, 0});
    step = -step;
    structure.view->screen.Get().PaintAll();
  }
}
BENCHMARK(BoxMovedWith6Lines)->Unit(benchmark::kMicrosecond);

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
