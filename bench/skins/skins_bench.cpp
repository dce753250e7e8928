// The three blends over a full 128 x 128 tile with half of the pixels partly transparent, in ns
// per pixel; the tiled paint of a 600 x 400 window with 40 painted objects drawing images; and the
// first use of the built-in skin (its style settings read and every image decoded), in
// microseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <list>

#include "gui/paint_object.h"
#include "gui/wnd_ob.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/region.h"
#include "platform/ui/window.h"
#include "skins/default_skin.h"
#include "skins/gamma.h"
#include "skins/skin_bitmap.h"
#include "skins/skin_info.h"

namespace {

constexpr int kSide = 128;

// Target and sources of the three blends. Members are initialised before the constructor body
// runs, so the tile exists when the dc selects it, and the dc, declared after the tile, is
// destroyed first.
struct BlendTile {
  BlendTile() {
    BuildGammaTable();
    dc.SelectObject(tile);
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask;
    for (int i = 0; i < kSide * kSide; ++i) {
      const bool partly = i % 2 == 0;
      // Even pixels get the odd values 1 to 253 (i = 252 gives 253, i = 254 starts again at 1), so
      // neither 0 nor 255 occurs among them. Odd pixels get 0 here and 255 in the mask.
      const std::uint32_t t = partly ? static_cast<std::uint32_t>(1 + i % 254) : 0u;
      // The top byte carries t; the unsigned product wraps, and its low 24 bits give neighbouring
      // pixels unlike colours.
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

// Every iteration draws onto the same tile, so each blend works on the result of the one before.
// The counter divides the time by 128 x 128 = 16384 pixels per iteration.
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

// The window's tree: a background fill and 40 images, 10 across and 4 down.
class Image : public CPaintObject {
 public:
  // Keeps a reference only, so the bitmap must outlive the object; the benchmark declares it
  // before the panel for that reason.
  explicit Image(const CSkinBitmap& image) : m_image(image) {}
  void Draw(platform::gfx::Dc& dc) override { m_image.Draw(dc, 0, 0, 60, 100, 0, 0); }

 private:
  const CSkinBitmap& m_image;
};

class Background : public CPaintObject {
 public:
  void Draw(platform::gfx::Dc& dc) override { FillWindowBackground(dc); }
};

class Panel : public CWndOb {
 public:
  explicit Panel(const CSkinBitmap& image) {
    // The background goes in first and each image is pushed in front of it, so it ends as the last
    // entry of the list.
    m_children.push_back(new Background);
    m_children.front()->SetRect({0, 0, 600, 400});
    for (int i = 0; i < 40; ++i) {
      auto* object = new Image(image);
      // The cells fill 600 x 400 with no gap or overlap: i = 23 is column 3, row 2, giving {180,
      // 200, 240, 300}.
      object->SetRect({i % 10 * 60, i / 10 * 100, i % 10 * 60 + 60, i / 10 * 100 + 100});
      m_children.push_front(object);
    }
  }
  // The children are raw pointers made with new. They are deleted here because m_children and this
  // class's iterator are already gone when the base destructor runs.
  ~Panel() override { DeleteAllChildren(); }
  std::unique_ptr<VisualObIterator> NewChildIterator() override { return std::make_unique<it_visual_ob_list>(m_children); }

 private:
  std::list<CVisualOb*> m_children;
};

void PaintWindowWithFortyObjects(benchmark::State& state) {
  CSkinBitmap image;
  std::vector<std::uint32_t> pixels(60 * 100);
  // One colour throughout; only the top byte alternates, 0x80 on even pixels and 0 on odd ones.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 2 == 0 ? 0x80000000u : 0u) | 0x336699u;
  image.SetColourPixels(60, 100, std::move(pixels));
  Panel panel(image);
  auto buffer = platform::gfx::Bitmap::Create(600, 400);
  for (auto _ : state) {
    // A new paint dc for each pass, with the whole window as its region, so no object is left out
    // of the repaint.
    platform::ui::PaintDc dc(buffer, {0, 0}, platform::gfx::Region(platform::gfx::Rect{0, 0, 600, 400}));
    panel.PaintWindow(dc);
    benchmark::DoNotOptimize(buffer->Bits());
  }
}
BENCHMARK(PaintWindowWithFortyObjects);

// What the process's built-in skin costs once: a skin made like it, every image asked for.
void FirstUseOfTheBuiltInSkin(benchmark::State& state) {
  for (auto _ : state) {
    // The skin is made anew in each iteration, so nothing that an earlier one loaded into its own
    // skin is reused.
    const std::unique_ptr<SkinInfo> skin = SkinInfo::MakeBuiltIn();
    for (const DefaultSkinFile& file : DefaultSkinFiles()) {
      if (file.name.ends_with(".png")) benchmark::DoNotOptimize(skin->GetImage(file.name, 0));
    }
  }
}
BENCHMARK(FirstUseOfTheBuiltInSkin)->Unit(benchmark::kMicrosecond);

}  // namespace
