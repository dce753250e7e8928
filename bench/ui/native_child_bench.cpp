// A pump of an 800 x 600 editor in which nothing changed, with a native child (a hosted editor's
// window) among 20 windows and a menu open over it: the work of finding that its place and shown
// part stay the same, ns per pump. Nothing may go out to the backend.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/gfx/colour.h"
#include "platform/ui/headless.h"
#include "platform/ui/menu.h"
#include "platform/ui/native_child.h"

namespace {

using namespace platform::ui;

void PumpWithANativeChildAndNothingChanged(benchmark::State& state) {
  const WindowClass windowColour{platform::gfx::GetSysColorBrush(platform::gfx::kColourWindow)};
  HeadlessScreen screen(800, 600, windowColour);
  std::vector<std::unique_ptr<Window>> windows;
  for (int i = 0; i < 20; ++i) {
    const int x = (i % 5) * 160;
    const int y = (i / 5) * 150;
    windows.push_back(std::make_unique<Window>());
    windows.back()->Create(windowColour, WS_VISIBLE, {x, y, x + 170, y + 160}, screen.Root(), i + 1);
  }
  NativeChildWindow editor;
  editor.Create(windowColour, WS_VISIBLE, {20, 40, 820, 147}, *windows[0], 88);
  Menu menu;
  menu.CreatePopupMenu();
  for (unsigned id = 1; id <= 8; ++id) menu.AppendMenu(MF_STRING, id, "Item");
  menu.TrackPopupMenu(TPM_LEFTALIGN, kHeadlessOrigin.x + 100, kHeadlessOrigin.y + 60, windows[0].get());
  screen.Pump();
  const int placements = screen.NativeChildren().children.back().placements;
  for (auto _ : state) {
    screen.Pump();
  }
  if (screen.NativeChildren().children.back().placements != placements) state.SkipWithError("a placement went out");
}
BENCHMARK(PumpWithANativeChildAndNothingChanged);

}  // namespace
