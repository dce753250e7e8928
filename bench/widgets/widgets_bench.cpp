// The editor with knobs, microseconds: a full repaint of the demo's 400 x 150 editor with a
// knob of the default skin on each of its four host parameters, and one step of a knob's drag
// with the repaint it causes.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/doc_base.h"
#include "modules/ui/ctl_slider.h"
#include "ovdemo/demo_project.h"
#include "platform/ui/headless.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/ov_vst_editor.h"
#include "widgets/bitmap_control.h"

namespace {

struct KnobEditor {
  KnobEditor() {
    application.document = &document;
    ovdemo::BuildDemoProject(document);
    ov_vst_editor::SetBackendMaker([](unsigned long, int, int, platform::gfx::Point* origin, std::string*) {
      *origin = platform::ui::kHeadlessOrigin;
      return std::make_unique<ui_test::NoDisplay>();
    });
    editor = std::make_unique<ov_vst_editor>(nullptr, application);
    editor->open(reinterpret_cast<void*>(1));
    int x = 20;
    for (const char* title : {ovdemo::kCutoff, ovdemo::kResonance, ovdemo::kRelease, ovdemo::kVolume}) {
      knobs.push_back(&effect_test::AddKnob(*editor, *effect_test::SliderOf(*editor, title), {x, 50}));
      x += 92;
    }
    editor->idle();
  }
  ~KnobEditor() {
    editor.reset();
    ov_vst_editor::SetBackendMaker({});
  }
  platform::ui::Screen& Screen() const { return *editor->GetScreen(); }
  void MoveTo(Point at) {
    Screen().MouseMove({platform::ui::kHeadlessOrigin.x + at.x, platform::ui::kHeadlessOrigin.y + at.y});
  }

  effect_test::FixtureApplication application;
  COrvantaDocBase document{&application};
  std::unique_ptr<ov_vst_editor> editor;
  std::vector<CMyBmpCtrl*> knobs;
};

void FullRepaint(benchmark::State& state) {
  KnobEditor knobs;
  for (auto _ : state) {
    platform::ui::Screen& screen = knobs.Screen();
    screen.InvalidateArea(screen.Root(), platform::gfx::Region(Rect{0, 0, 400, 150}));
    screen.PaintAll();
  }
}

// Down and up again by a pixel, a step each time: the knob turns and is drawn again.
void DragStep(benchmark::State& state) {
  KnobEditor knobs;
  const Point start = effect_test::BelowCentre(*knobs.knobs[0]);
  knobs.MoveTo(start);
  knobs.Screen().MouseButtonEvent(platform::ui::MouseButton::left, true);
  knobs.MoveTo({start.x, start.y + 1});
  if (knobs.knobs[0]->GetPosition() == 75.0f) state.SkipWithError("the drag does not reach the knob");
  bool down = false;
  for (auto _ : state) {
    knobs.MoveTo({start.x, start.y + (down ? 1 : 0)});
    knobs.Screen().PaintAll();
    down = !down;
  }
  knobs.Screen().MouseButtonEvent(platform::ui::MouseButton::left, false);
}

BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(DragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
