// The editor's widgets, microseconds: full repaints of the demo's 400 x 260 editor with its four
// knobs and readouts, scope and meter, and with a panel of text controls on top (two value
// labels, two feature labels, two fields, a drop-down list and two text buttons); one step of a
// knob's drag with the repaint it causes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/doc_base.h"
#include "document/plug.h"
#include "document/visual_factory.h"
#include "modules/ui/ctl_slider.h"
#include "ovdemo/demo_project.h"
#include "platform/ui/headless.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/ov_vst_editor.h"
#include "widgets/bitmap_control.h"
#include "widgets/feature_text.h"

namespace {

// The demo's editor open on a headless screen.
struct DemoEditor {
  DemoEditor() {
    application.document = &document;
    ovdemo::BuildDemoProject(document);
    ov_vst_editor::SetBackendMaker([](unsigned long, int, int, platform::gfx::Point* origin, std::string*) {
      *origin = platform::ui::kHeadlessOrigin;
      return std::make_unique<ui_test::NoDisplay>();
    });
    editor = std::make_unique<ov_vst_editor>(nullptr, application);
    editor->open(reinterpret_cast<void*>(1));
  }
  ~DemoEditor() {
    editor.reset();
    ov_vst_editor::SetBackendMaker({});
  }
  platform::ui::Screen& Screen() const { return *editor->GetScreen(); }
  Ctl_Slider& Slider(const char* title) const { return *effect_test::SliderOf(*editor, title); }
  void MoveTo(Point at) {
    Screen().MouseMove({platform::ui::kHeadlessOrigin.x + at.x, platform::ui::kHeadlessOrigin.y + at.y});
  }
  void FullRepaint() {
    Screen().InvalidateArea(Screen().Root(), platform::gfx::Region(Rect{0, 0, 400, 260}));
    Screen().PaintAll();
  }

  effect_test::FixtureApplication application;
  COrvantaDocBase document{&application};
  std::unique_ptr<ov_vst_editor> editor;
};

struct KnobEditor : DemoEditor {
  KnobEditor() {
    for (const char* title : {ovdemo::kCutoff, ovdemo::kResonance, ovdemo::kRelease, ovdemo::kVolume}) {
      knobs.push_back(&effect_test::KnobOf(*editor, Slider(title)));
    }
    editor->idle();
  }
  std::vector<CMyBmpCtrl*> knobs;
};

struct TextPanel : DemoEditor {
  TextPanel() {
    DocumentVisualFactory& factory = *GetDocumentVisualFactory();
    const auto place = [&](CVisualOb* visual, Rect rect) { effect_test::PlaceOnPanel(*editor, *visual, rect); };
    place(factory.CreateValueLabel(Slider(ovdemo::kRelease)), {20, 16, 100, 34});
    place(factory.CreateValueLabel(Slider(ovdemo::kVolume)), {110, 16, 190, 34});
    int x = 200;
    for (feature_text::TextVariable& text : texts) {
      auto* label = new CMyTextLabel2;
      label->FindControl("Text")->Attach(&text);
      place(label, {x, 12, x + 90, 38});
      x += 100;
    }
    effect_test::AddEditor(*editor, Slider(ovdemo::kCutoff), {20, 48});
    effect_test::AddEditor(*editor, Slider(ovdemo::kResonance), {150, 48});
    effect_test::AddEditor(*editor, *effect_test::ModuleOf(*editor, "Oscillator")->GetPlug("Waveform"), {20, 80});
    place(factory.CreateTextButton(Slider(ovdemo::kRelease), "Hold"), {20, 112, 90, 130});
    place(factory.CreateTextButton(Slider(ovdemo::kVolume), "Mute"), {110, 112, 180, 130});
    editor->idle();
  }
  feature_text::TextVariable texts[2] = {feature_text::TextVariable("Lead"), feature_text::TextVariable("Bass")};
};

void FullRepaint(benchmark::State& state) {
  KnobEditor knobs;
  for (auto _ : state) knobs.FullRepaint();
}

void TextPanelRepaint(benchmark::State& state) {
  TextPanel panel;
  for (auto _ : state) panel.FullRepaint();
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
BENCHMARK(TextPanelRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(DragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
