// Cost per call of the painting operations a panel repeats for every tile: a solid fill and a
// copy of a 128 x 128 tile, a 20-character label with its glyphs cached, and a 100-segment
// anti-aliased polyline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/font_catalogue.h"

namespace {

using namespace platform::gfx;

struct Tile {
  Tile() : bitmap(Bitmap::Create(128, 128)) { dc.SelectObject(bitmap); }
  std::shared_ptr<Bitmap> bitmap;
  Dc dc;
};

void FillSolidRectOfATile(benchmark::State& state) {
  Tile tile;
  for (auto _ : state) {
    tile.dc.FillSolidRect(Rect{0, 0, 128, 128}, 0x00336699);
    benchmark::DoNotOptimize(tile.bitmap->Bits());
  }
}
BENCHMARK(FillSolidRectOfATile);

void BitBltOfATile(benchmark::State& state) {
  Tile from;
  Tile to;
  to.dc.SetViewportOrg(-128, -256);
  for (auto _ : state) {
    to.dc.BitBlt(128, 256, 128, 128, from.dc, 0, 0);
    benchmark::DoNotOptimize(to.bitmap->Bits());
  }
}
BENCHMARK(BitBltOfATile);

void TextOutOfALabel(benchmark::State& state) {
  UseFixedFontSet();
  Tile tile;
  LogFont log;
  log.faceName = "Arial";
  log.height = -12;
  tile.dc.SelectObject(CreateFontIndirect(log));
  tile.dc.SetBkMode(kTransparent);
  const char* label = "Cutoff frequency 440";
  tile.dc.TextOut(2, 2, label);  // fills the glyph cache
  for (auto _ : state) {
    tile.dc.TextOut(2, 2, label);
    benchmark::DoNotOptimize(tile.bitmap->Bits());
  }
}
BENCHMARK(TextOutOfALabel);

void AntiAliasedPolylineOf100Segments(benchmark::State& state) {
  Tile tile;
  std::vector<Point> points;
  for (int i = 0; i <= 100; ++i) {
    points.push_back({i * 127 / 100, 64 + static_cast<std::int32_t>(std::lround(40 * std::sin(i * 0.3)))});
  }
  for (auto _ : state) {
    tile.dc.AntiAliasedPolyline(points, 1.5f, 0x000000FF, 200);
    benchmark::DoNotOptimize(tile.bitmap->Bits());
  }
}
BENCHMARK(AntiAliasedPolylineOf100Segments);

}  // namespace
