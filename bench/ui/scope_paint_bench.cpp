// One paint of a 380 x 100 scope panel with both traces, the labels and the error text, into a
// bitmap as its window's paint draws: ns per paint.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>

#include "modules/ui/scope_paint.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "skins/skin_manager.h"

namespace {

void ScopePaint(benchmark::State& state) {
  ScopeCapture capture;
  for (int k = 0; k < ScopeCapture::kRowLength; ++k) {
    capture.samples[static_cast<std::size_t>(k)] = static_cast<float>(std::sin(k * 0.2));
    capture.samples[static_cast<std::size_t>(ScopeCapture::kRowLength + k)] = static_cast<float>(std::cos(k * 0.1) * 0.5);
  }
  capture.input_state_error = true;
  const std::shared_ptr<platform::gfx::Bitmap> bitmap = platform::gfx::Bitmap::Create(380, 100);
  platform::gfx::Dc dc;
  dc.SelectObject(bitmap);
  const SkinInfo* skin = &SkinManager::BuiltInSkin();
  for (auto _ : state) {
    dc.FillSolidRect(Rect{0, 0, 380, 100}, 0);
    PaintScope(dc, {380, 100}, capture, {true, true}, skin);
    benchmark::DoNotOptimize(bitmap->Bits());
  }
}
BENCHMARK(ScopePaint);

}  // namespace
