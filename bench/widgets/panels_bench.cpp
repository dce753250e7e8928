// Module panels, microseconds. On a 500 x 170 panel view with the default skin: the drum
// sequencer's panel built again (its header's editors, 17 row selectors and 16 cells, opened)
// and the whole view repainted with it. The self-drawn shaping panels: the "Multistage Env"
// repaint at 400 x 200 with 3 and 1000 points, one step of a point's drag with its repaint, and
// the "WaveShaper2" repaint at 400 x 400 (one formula evaluation per column).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/container.h"
#include "document/doc_ob.h"
#include "modules/ui/ctl_env_edit.h"
#include "modules/ui/ctl_wave_shape2.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font_catalogue.h"
#include "platform/ui/headless.h"
#include "skins/gamma.h"
#include "skins/skin_manager.h"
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

template <class Panel>
std::unique_ptr<Panel> Make(const char* type) {
  std::unique_ptr<CDocOb> made = CDocOb::CreateByName(type);
  if (dynamic_cast<Panel*>(made.get()) == nullptr) return nullptr;
  return std::unique_ptr<Panel>(static_cast<Panel*>(made.release()));
}

struct Canvas {
  explicit Canvas(Point at) : size(at), bitmap(platform::gfx::Bitmap::Create(at.x, at.y)) {
    platform::gfx::UseFixedFontSet();
    dc.SelectObject(bitmap);
  }
  template <class Panel>
  void Paint(Panel& panel) {
    dc.FillSolidRect(0, 0, size.x, size.y, 0);
    panel.Paint(dc, size, SkinManager::BuiltInSkin());
    benchmark::DoNotOptimize(bitmap->Pixel(0, 0));
  }
  Point size;
  std::shared_ptr<platform::gfx::Bitmap> bitmap;
  platform::gfx::Dc dc;
};

void EnvelopeRepaint(benchmark::State& state) {
  auto env = Make<Ctl_Env_Edit>("Multistage Env");
  if (env == nullptr) return state.SkipWithError("no Multistage Env");
  const auto points = static_cast<int>(state.range(0));
  if (points > 3) {
    std::string text;
    for (int i = 1; i <= points; ++i) {
      text += '(';
      text += std::to_string(i * 0.002);
      text += i % 2 ? ",0.5)" : ",-0.5)";
    }
    env->SetPatchValueText(-1, text);
  }
  Canvas canvas({400, 200});
  for (auto _ : state) canvas.Paint(*env);
}
BENCHMARK(EnvelopeRepaint)->Arg(3)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A move of the sustain point to and fro, then the repaint it asks for (under 1 ms).
void EnvelopeDragStep(benchmark::State& state) {
  auto env = Make<Ctl_Env_Edit>("Multistage Env");
  if (env == nullptr) return state.SkipWithError("no Multistage Env");
  Canvas canvas({400, 200});
  env->OnPanelButtonDown({53, 20}, canvas.size);
  bool up = false;
  for (auto _ : state) {
    env->OnPanelMouseMove({53, up ? 20 : 30}, canvas.size, true);
    up = !up;
    canvas.Paint(*env);
  }
  env->OnPanelButtonUp();
}
BENCHMARK(EnvelopeDragStep)->Unit(benchmark::kMicrosecond);

void FormulaShaperRepaint(benchmark::State& state) {
  auto shaper = Make<Ctl_WaveShape2>("WaveShaper2");
  if (shaper == nullptr) return state.SkipWithError("no WaveShaper2");
  Canvas canvas({400, 400});
  for (auto _ : state) canvas.Paint(*shaper);
}
BENCHMARK(FormulaShaperRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
