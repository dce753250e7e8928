// A full repaint of an 800 x 600 editor with 50 overlapping child windows: the clip regions, the
// erases and the paints through the window layer, ns per repaint.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/gfx/colour.h"
#include "platform/ui/headless.h"

namespace {

using namespace platform::ui;

// Each child draws a frame and a cross over its erased background, as a small panel would.
class Panel : public Window {
 public:
  void OnPaint(PaintDc& dc) override {
    Rect client;
    GetClientRect(&client);
    dc.FillSolidRect(client.left, client.top, static_cast<std::int32_t>(client.Width()), 2, 0x00202020);
    dc.FillSolidRect(client.left, static_cast<std::int32_t>(client.Height() / 2), static_cast<std::int32_t>(client.Width()), 1,
                     0x00FFFFFF);
    dc.FillSolidRect(static_cast<std::int32_t>(client.Width() / 2), client.top, 1, static_cast<std::int32_t>(client.Height()),
                     0x00FFFFFF);
  }
};

void FullRepaintOf50Windows(benchmark::State& state) {
  HeadlessScreen screen(800, 600, {platform::gfx::GetSysColorBrush(platform::gfx::kColourWindow)});
  std::vector<std::unique_ptr<Panel>> panels;
  for (int i = 0; i < 50; ++i) {
    // A grid of 10 x 5 that overlaps its neighbours by 10 pixels.
    const int x = (i % 10) * 80;
    const int y = (i / 10) * 120;
    panels.push_back(std::make_unique<Panel>());
    panels.back()->Create({platform::gfx::CreateSolidBrush(platform::gfx::Rgb(40 + i * 4, 80, 160))},
                          WS_VISIBLE | WS_CLIPSIBLINGS | (i % 3 == 0 ? WS_BORDER : 0), {x, y, x + 90, y + 130}, screen.Root(),
                          i + 1);
  }
  screen.Pump();
  for (auto _ : state) {
    screen.Root().InvalidateRect(nullptr, true);
    for (const auto& panel : panels) panel->InvalidateRect(nullptr, true);
    screen.Pump();
    benchmark::DoNotOptimize(screen.Snapshot().Bits());
  }
}
BENCHMARK(FullRepaintOf50Windows);

}  // namespace
