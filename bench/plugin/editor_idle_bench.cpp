// The editor's idle call with nothing changed, as the control count grows: 100, 1,000 and 2,000
// sliders, each with its knob and readout, in a grid on the effect's headless editor, the pointer
// resting over the panel. A host idles the editor 30 to 60 times a second, so an idle must cost
// at most in proportion to the panel: ns per idle.
#include <benchmark/benchmark.h>

#include <string>

#include "document/control.h"
#include "document/cug.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/effect/project_player.h"

namespace {

using effect_test::DemoEffect;
using effect_test::Project;

constexpr int kColumns = 40;
constexpr int kCellWidth = 50;
constexpr int kCellHeight = 80;

void BM_EditorIdleWithNothingChanged(benchmark::State& state) {
  const int controls = static_cast<int>(state.range(0));
  const int rows = (controls + kColumns - 1) / kColumns;
  {
    Project project("Idle");
    for (int i = 0; i < controls; ++i) {
      auto& slider = dynamic_cast<CControl&>(project.Add("Slider"));
      slider.SetName("Control " + std::to_string(i));
      const int x = i % kColumns * kCellWidth;
      const int y = i / kColumns * kCellHeight;
      slider.SetViewRect(view_kind::kPanel, {x, y, x + kCellWidth - 2, y + kCellHeight - 2});
    }
    project.Document().SetEditorSize(kColumns * kCellWidth, rows * kCellHeight);
    effect_test::KeepMessagesQuiet();
    effect_test::WriteBesideProgram(project.Bytes());
  }
  DemoEffect demo;
  if (!demo.Made() || !demo.OpenEditor()) {
    state.SkipWithError("the editor did not open");
    return;
  }
  demo.Input().Move({kCellWidth / 2, kCellHeight / 2});
  for (int i = 0; i < 4; ++i) demo.Dispatch(effEditIdle);
  for (auto _ : state) demo.Dispatch(effEditIdle);
  state.counters["controls"] = controls;
}
BENCHMARK(BM_EditorIdleWithNothingChanged)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
