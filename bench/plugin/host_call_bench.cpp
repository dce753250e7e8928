// What one dispatched host call costs as the control count grows: a host's generic editor asks
// every parameter's display each frame, so a call with nothing waiting must cost the same at 10
// and at 5,000 controls. The second case sets one host value before each call (the call then
// takes it to the document); the third sets and shows each parameter in turn (a preset applied as
// values, a control surface echoing), also with the engine stopped. The last two time the idle
// that takes to the document the values a block moved (the engine took every parameter's host
// value), per value, beside the same values set with the engine stopped: each must stay flat.
#include <benchmark/benchmark.h>

#include <algorithm>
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
  explicit RunningPlugin(int controls, bool running = true)
      : copy_("Calls" + std::to_string(controls), SlidersProject(controls)), controls_(controls) {
    host.Open(copy_.Path(), 256);
    host.Resume();
    // A project of sliders alone has no outputs; the block still needs its frame count.
    outputs_.assign(static_cast<std::size_t>(std::max(host.effect()->numOutputs, 1)), std::vector<float>(256));
    host.Run(outputs_);
    host.dispatch(effIdle);
    if (!running) host.Suspend();
  }
  ~RunningPlugin() { host.Suspend(); }
  void Block() { host.Run(outputs_); }
  // Every parameter to the value.
  void SetEvery(float value) {
    for (int index = 0; index < controls_; ++index) host.setParameter(index, value);
  }
  int Controls() const { return controls_; }
  EffectHost host;

 private:
  PluginCopy copy_;
  int controls_;
  std::vector<std::vector<float>> outputs_;
};

// Seconds per item: the figure each case keeps flat.
void PerItem(benchmark::State& state, const char* name, int items) {
  const auto seconds_per_item = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
  state.counters[name] = benchmark::Counter(static_cast<double>(items), seconds_per_item);
}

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

// Each iteration sets and shows one parameter, the next one each time.
void SetAndDisplayEachParameter(benchmark::State& state, bool running) {
  RunningPlugin plugin(static_cast<int>(state.range(0)), running);
  char text[64] = {};
  int index = 0;
  float value = 0.25f;
  for (auto _ : state) {
    plugin.host.setParameter(index, value);
    plugin.host.dispatch(effGetParamDisplay, index, 0, text);
    benchmark::DoNotOptimize(text);
    if (++index == plugin.Controls()) {
      index = 0;
      value = value > 0.5f ? 0.25f : 0.75f;
    }
  }
}
void BM_SetAndDisplayEachParameter(benchmark::State& state) { SetAndDisplayEachParameter(state, true); }
void BM_SetAndDisplayEachParameterEngineStopped(benchmark::State& state) { SetAndDisplayEachParameter(state, false); }
BENCHMARK(BM_SetAndDisplayEachParameter)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_SetAndDisplayEachParameterEngineStopped)->Arg(100)->Arg(1000)->Arg(5000);

// The idle after a block whose engine took a host value of every parameter: the take.
void BM_IdleAfterABlockThatMovedEveryParameter(benchmark::State& state) {
  RunningPlugin plugin(static_cast<int>(state.range(0)));
  float value = 0.25f;
  for (auto _ : state) {
    state.PauseTiming();
    value = value > 0.5f ? 0.25f : 0.75f;
    plugin.SetEvery(value);
    plugin.Block();
    state.ResumeTiming();
    plugin.host.dispatch(effIdle);
  }
  PerItem(state, "per_value", plugin.Controls());
}
BENCHMARK(BM_IdleAfterABlockThatMovedEveryParameter)->Arg(100)->Arg(1000)->Arg(5000);

// The same values with no engine: each goes to the document as it is set.
void BM_SetEveryParameterEngineStopped(benchmark::State& state) {
  RunningPlugin plugin(static_cast<int>(state.range(0)), false);
  float value = 0.25f;
  for (auto _ : state) {
    value = value > 0.5f ? 0.25f : 0.75f;
    plugin.SetEvery(value);
    plugin.host.dispatch(effIdle);
  }
  PerItem(state, "per_value", plugin.Controls());
}
BENCHMARK(BM_SetEveryParameterEngineStopped)->Arg(100)->Arg(1000)->Arg(5000);

}  // namespace
