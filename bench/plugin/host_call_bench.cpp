// What one dispatched host call costs as the control count grows: a host's generic editor asks
// every parameter's display each frame, so a call with nothing waiting must cost the same at 10
// and at 5,000 controls. The second case sets one host value before each call (the call then
// takes it to the document).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "document/control.h"
#include "plugin/effect/effect_fixture.h"

namespace {

using effect_test::EffectHost;
using effect_test::PluginCopy;
using effect_test::Project;

std::vector<std::uint8_t> SlidersProject(int count) {
  Project project("Sliders");
  for (int i = 0; i < count; ++i) dynamic_cast<CControl&>(project.Add("Slider")).SetName("Control " + std::to_string(i));
  return project.Bytes();
}

class RunningPlugin {
 public:
  explicit RunningPlugin(int controls) : copy_("Calls" + std::to_string(controls), SlidersProject(controls)) {
    host.Open(copy_.Path(), 256);
    host.Resume();
    std::vector<std::vector<float>> outputs(static_cast<std::size_t>(host.effect()->numOutputs), std::vector<float>(256));
    host.Run(outputs);
    host.dispatch(effIdle);
  }
  ~RunningPlugin() { host.Suspend(); }
  EffectHost host;

 private:
  PluginCopy copy_;
};

void BM_DisplayWithNothingWaiting(benchmark::State& state) {
  RunningPlugin plugin(static_cast<int>(state.range(0)));
  char text[64] = {};
  for (auto _ : state) {
    plugin.host.dispatch(effGetParamDisplay, 0, 0, text);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_DisplayWithNothingWaiting)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000);

void BM_DisplayAfterAHostValue(benchmark::State& state) {
  RunningPlugin plugin(static_cast<int>(state.range(0)));
  char text[64] = {};
  float value = 0.0f;
  for (auto _ : state) {
    value = value > 0.5f ? 0.25f : 0.75f;
    plugin.host.setParameter(0, value);
    plugin.host.dispatch(effGetParamDisplay, 0, 0, text);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_DisplayAfterAHostValue)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000);

}  // namespace
