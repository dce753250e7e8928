// One refresh of a panel whose displays all changed since the last, as the editor's idle call
// runs it: the queued modules' refreshes drained, their widgets' invalidations painted. The panel
// holds 8 peak meters, 4 LEDs, 2 volt meters, a 380 x 100 scope and a terminal on a headless
// screen; between refreshes (not timed) the engine plays a third of a second with every meter's
// input changed and a line printed: ns per refresh.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "modules/signal/ug_led.h"
#include "modules/signal/ug_monitor.h"
#include "modules/signal/ug_scope.h"
#include "modules/signal/ug_volt_meter.h"
#include "modules/ui/ctl_tty.h"
#include "modules/ui/meter_panels.h"
#include "modules/ui/panel_patch.h"
#include "modules/ui/panel_screens.h"
#include "support/bench_modules.h"

namespace {

using panel_test::BoxedPanel;
using panel_test::PanelPatch;

constexpr int kThirdOfASecond = 44100 / 3;
constexpr std::size_t kDisplays = 8 + 4 + 2 + 1 + 1;

struct MeteredPanel {
  MeteredPanel() {
    std::vector<CDocOb*> shown;
    const auto place = [&](CControl& module, int x, int y, int width, int height) {
      module.SetViewRect(view_kind::kPanel, {x, y, x + width, y + height});
      shown.push_back(&module);
    };
    for (int i = 0; i < 8; ++i) {
      CControl& peak = i == 0 ? *patch.panel : patch.Add("Peak Meter");
      peak.GetPlug("Response")->SetValueText("1");  // linear: every input step moves the bar
      feeds.push_back(&patch.bench.FeedConstant(patch.BuildEngine<ug_peak_meter>(peak), "Signal in", 0.0f));
      place(peak, 8 + i * 24, 8, 20, 100);
    }
    for (int i = 0; i < 4; ++i) {
      CControl& led = patch.Add("LED Indicator");
      feeds.push_back(&patch.bench.FeedConstant(patch.BuildEngine<ug_led>(led), "Signal in", 0.0f));
      place(led, 210 + i * 24, 8, 20, 30);
    }
    for (int i = 0; i < 2; ++i) {
      CControl& volts = patch.Add("Volt Meter");
      volts.GetPlug("Update Rate")->SetValueText("5");
      feeds.push_back(&patch.bench.FeedConstant(patch.BuildEngine<ug_volt_meter>(volts), "Signal in", 0.0f));
      place(volts, 210 + i * 60, 50, 50, 30);
    }
    CControl& scope = patch.Add("Scope");
    patch.bench.FeedSine(patch.BuildEngine<ug_scope>(scope), "Signal A", 500.0, 0.5);
    place(scope, 8, 120, 380, 100);
    terminal = &dynamic_cast<Ctl_tty&>(patch.Add("Monitor"));
    patch.BuildEngine<ug_monitor>(*terminal);
    place(*terminal, 400, 8, 200, 100);
    boxed = std::make_unique<BoxedPanel>(shown, Point{620, 240});
    Change();
    Refresh();
  }

  // Every meter's input to its other level, one line printed, and the time for every display to
  // report.
  void Change() {
    high = !high;
    for (engine_test::ConstantFeed* feed : feeds) feed->SetAt(patch.bench.Now(), high ? 0.6f : 0.3f);
    terminal->AddLine("line " + std::to_string(++lines));
    patch.bench.Run(kThirdOfASecond);
  }
  // What the editor's idle call does with the requests.
  std::size_t Refresh() {
    const std::size_t queued = patch.bench.GetApplication().refreshes.size();
    patch.RunRefreshes();
    boxed->screen.Pump();
    return queued;
  }

  PanelPatch<CControl> patch{"Peak Meter"};
  std::vector<engine_test::ConstantFeed*> feeds;
  Ctl_tty* terminal = nullptr;
  std::unique_ptr<BoxedPanel> boxed;
  bool high = false;
  int lines = 0;
};

void RefreshOfChangedDisplays(benchmark::State& state) {
  MeteredPanel panel;
  for (auto _ : state) {
    state.PauseTiming();
    panel.Change();
    const int presents = panel.boxed->screen.Presents();
    state.ResumeTiming();
    const std::size_t refreshed = panel.Refresh();
    state.PauseTiming();
    if (refreshed != kDisplays) state.SkipWithError("a display did not change");
    if (panel.boxed->screen.Presents() == presents) state.SkipWithError("the refresh painted nothing");
    state.ResumeTiming();
  }
}
BENCHMARK(RefreshOfChangedDisplays)->Unit(benchmark::kMicrosecond);

}  // namespace
