// The self-drawn shaping panels, microseconds: the "Multistage Env" repaint at 400 x 200 with 3
// and 1000 points, one step of a point's drag with its repaint, and the "WaveShaper2" repaint at
// 400 x 400 (one formula evaluation per column).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/doc_ob.h"
#include "modules/ui/ctl_env_edit.h"
#include "modules/ui/ctl_wave_shape2.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font_catalogue.h"
#include "skins/skin_manager.h"

namespace {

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
    for (int i = 1; i <= points; ++i) text += "(" + std::to_string(i * 0.002) + "," + (i % 2 ? "0.5" : "-0.5") + ")";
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
