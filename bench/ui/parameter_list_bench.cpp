// The generic panel of a hosted plug-in without an editor, for the fake plug-in with 100
// parameters: the list built (its rows, knobs and labels made, then deleted), and the whole list
// repainted on a headless screen once it is open, ns per build or repaint.
#include <benchmark/benchmark.h>

#include <memory>

#include "gui/panel_fixtures.h"
#include "hosting/panels/control_client_vst1.h"
#include "hosting/vst_fake/fake_plugin.h"
#include "hosting/vst_rig.h"
#include "platform/ui/headless.h"
#include "widgets/widget_visual_factory.h"

namespace {

constexpr int kParameters = 100;

struct HundredParameters {
  HundredParameters() : replaced(GetDocumentVisualFactory()) {
    SetDocumentVisualFactory(&factory);
    fake.Script().numParams = kParameters;
    module = vst_test::LoadedVstModule(fake.Path());
  }
  ~HundredParameters() { SetDocumentVisualFactory(replaced); }

  vst_test::FakePlugin fake;
  DocumentVisualFactory* replaced;
  WidgetVisualFactory factory;
  std::unique_ptr<Ctl_VST_Plugin> module;
};

void ParameterListBuilt(benchmark::State& state) {
  HundredParameters plugin;
  for (auto _ : state) {
    auto list = std::make_unique<CControlClient_vst1>(*plugin.module);
    benchmark::DoNotOptimize(list->RowCount());
  }
}

void ParameterListRepainted(benchmark::State& state) {
  HundredParameters plugin;
  platform::ui::HeadlessScreen screen(400, 600);
  gui_test::PanelRoot root;
  root.root = &screen.Root();
  root.SetRect({0, 0, 400, 600});
  auto* list = new CControlClient_vst1(*plugin.module);
  root.AddChild(list, false);
  const Point size = list->GetPreferredSize();
  list->SetRect({0, 0, size.x, size.y});
  root.Open();
  screen.Get().PaintAll();
  for (auto _ : state) {
    root.InvalidateRect(nullptr, false);
    screen.Get().PaintAll();
  }
  root.Close();
  root.DeleteChildren();
}

}  // namespace

BENCHMARK(ParameterListBuilt);
BENCHMARK(ParameterListRepainted);
