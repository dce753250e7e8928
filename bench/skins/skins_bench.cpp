// The three blends over a full 128 x 128 tile with half of the pixels partly transparent, in ns
// per pixel.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "skins/gamma.h"
#include "skins/skin_bitmap.h"

namespace {

constexpr int kSide = 128;

struct BlendTile {
  BlendTile() {
    BuildGammaTable();
    dc.SelectObject(tile);
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask;
    for (int i = 0; i < kSide * kSide; ++i) {
      const bool partly = i % 2 == 0;
      const std::uint32_t t = partly ? static_cast<std::uint32_t>(1 + i % 254) : 0u;
      pixels.push_back(t << 24 | (static_cast<std::uint32_t>(i) * 2654435761u & 0xFFFFFF));
      mask.push_back(static_cast<std::uint8_t>(partly ? 1 + i % 254 : 255));
    }
    colour.SetColourPixels(kSide, kSide, std::move(pixels));
    tint.SetMaskBytes(kSide, kSide, std::move(mask));
  }
  std::shared_ptr<platform::gfx::Bitmap> tile = platform::gfx::Bitmap::Create(kSide, kSide);
  platform::gfx::Dc dc;
  CSkinBitmap colour;
  CSkinBitmap tint{"tint", CSkinBitmap::kMaskMode};
};

template <class Draw>
void RunBlend(benchmark::State& state, Draw&& draw) {
  BlendTile tile;
  for (auto _ : state) {
    draw(tile);
    benchmark::DoNotOptimize(tile.tile->Bits());
  }
  state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PlainBlendOfATile(benchmark::State& state) {
  RunBlend(state, [](BlendTile& t) { t.colour.Draw(t.dc, 0, 0, kSide, kSide, 0, 0); });
}
BENCHMARK(PlainBlendOfATile);

void GammaBlendOfATile(benchmark::State& state) {
  RunBlend(state, [](BlendTile& t) { t.colour.DrawGammaCorrect(t.dc, 0, 0, kSide, kSide, 0, 0); });
}
BENCHMARK(GammaBlendOfATile);

void TintedBlendOfATile(benchmark::State& state) {
  RunBlend(state, [](BlendTile& t) { t.tint.DrawTinted(t.dc, 0, 0, kSide, kSide, 0, 0, 0x3080C0); });
}
BENCHMARK(TintedBlendOfATile);

}  // namespace
