// Module panels on a 500 x 170 panel view with the default skin, microseconds: the drum
// sequencer's panel built again (its header's editors, 17 row selectors and 16 cells, opened)
// and the whole view repainted with it.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/container.h"
#include "platform/ui/headless.h"
#include "skins/gamma.h"
#include "support/view_window.h"
#include "widgets/widget_visual_factory.h"

namespace {

struct DrumPanel {
  DrumPanel() : window(application, screen.Root(), {0, 0, 500, 170}, view_kind::kPanel) {
    BuildGammaTable();
    SetDocumentVisualFactory(&factory);
    drums = &container.AddObject(CDocOb::CreateByName("Drum Sequencer"));
    window.Show(container);
    screen.Pump();
  }
  ~DrumPanel() { SetDocumentVisualFactory(nullptr); }

  WidgetVisualFactory factory;
  CContainer container;
  CDocOb* drums = nullptr;
  platform::ui::HeadlessScreen screen{500, 170};
  gui_test::ViewApplication application;
  gui_test::ViewWindow window;
};

// The view deletes the panel and asks the sequencer for a new one, which it opens.
void DrumPanelBuild(benchmark::State& state) {
  DrumPanel panel;
  for (auto _ : state) panel.container.Notify(notify_code::kAppearanceChanged, panel.drums);
}

void DrumPanelRepaint(benchmark::State& state) {
  DrumPanel panel;
  for (auto _ : state) {
    dynamic_cast<platform::ui::Window&>(*panel.window.GetContent()).InvalidateRect(nullptr, true);
    panel.screen.Get().PaintAll();
  }
}

BENCHMARK(DrumPanelBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrumPanelRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
