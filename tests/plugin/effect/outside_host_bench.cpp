/*
 * Times host calls on a fresh plug-in copy for each project size and prints one row of medians per
 * size. RunBench takes seven rounds with the engine running, then seven after effMainsChanged has
 * stopped it, and the helpers return microseconds for one pass. Work left over from one timing
 * would be charged to the next, so untimed blocks and idles stand between the timings. The helpers
 * rely on the engine state that RunBench has set and do not change it themselves.
 */
#include "plugin/effect/outside_host_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "plugin/effect/effect_fixture.h"
#include "plugin/effect/outside_drive_project.h"
#include "plugin/effect/raw_vst_host.h"

namespace outside_host {
namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Sorts its own copy, so the caller's samples keep their order. The seven samples of a column give
// index 3, the true middle; an empty vector is not allowed.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Per parameter: setParameter, then the display of it as a generic editor shows it.
double SetAndDisplay(RawInstance& effect, int parameters, float value) {
  char text[256];
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < parameters; ++i) {
    effect.Set(i, value);
    effect.Dispatch(effGetParamDisplay, i, 0, text);
  }
  // The whole loop is timed and divided, so the result is a mean per parameter and the count must
  // not be zero.
  return Microseconds(Clock::now() - start) / parameters;
}

// Per value: the effEditIdle after every parameter was set, and a block ran when resumed.
double IdleAfterEveryValue(RawInstance& effect, int parameters, float value, bool resumed) {
  for (int i = 0; i < parameters; ++i) effect.Set(i, value);
  // The block runs before the clock starts, so only the idle is measured.
  if (resumed) effect.Block(64);
  const Clock::time_point start = Clock::now();
  effect.Dispatch(effEditIdle);
  return Microseconds(Clock::now() - start) / parameters;
}

// The effEditIdle after a block in which nothing moved: what every idle costs at this size.
double IdleAfterNothing(RawInstance& effect) {
  effect.Block(64);
  const Clock::time_point start = Clock::now();
  effect.Dispatch(effEditIdle);
  return Microseconds(Clock::now() - start);
}

}  // namespace

void RunBench() {
  std::printf("%8s %22s %22s %24s %24s %18s\n", "controls", "set+display us/param", "(engine stopped)", "idle after block us/val",
              "idle, engine stopped", "idle, nothing us");
  for (int controls : {100, 1000, 5000}) {
    effect_test::PluginCopy plugin("OutsideBench" + std::to_string(controls), DriveProject(controls, 8));
    RawLibrary library(plugin.Path());
    RawInstance effect(library, 64);
    const int parameters = effect.Parameters();
    std::vector<double> set_running, set_stopped, idle_running, idle_stopped, idle_nothing;
    // One block and one idle go by untimed, so that the first round does not pay for the start.
    effect.Resume();
    effect.Block(64);
    effect.Dispatch(effEditIdle);
    for (int r = 0; r < 7; ++r) {
      // Rounds cycle through 0.03125, 0.15625, 0.28125 and 0.40625. The later pass adds 0.5, at
      // most 0.90625, so values stay within 0..1 and each pass sets something other than the pass
      // before it.
      const float value = (static_cast<float>(r % 4) + 0.25f) / 8.0f;
      set_running.push_back(SetAndDisplay(effect, parameters, value));
      effect.Block(64);
      effect.Dispatch(effEditIdle);
      idle_running.push_back(IdleAfterEveryValue(effect, parameters, value + 0.5f, true));
      effect.Block(64);
      effect.Dispatch(effEditIdle);
      idle_nothing.push_back(IdleAfterNothing(effect));
    }
    // From here the engine is stopped, so the rounds below run no blocks and only an idle
    // separates the timings.
    effect.Dispatch(effMainsChanged, 0, 0);
    effect.Dispatch(effEditIdle);
    for (int r = 0; r < 7; ++r) {
      const float value = (static_cast<float>(r % 4) + 0.25f) / 8.0f;
      set_stopped.push_back(SetAndDisplay(effect, parameters, value));
      effect.Dispatch(effEditIdle);
      idle_stopped.push_back(IdleAfterEveryValue(effect, parameters, value + 0.5f, false));
    }
    std::printf("%8d %22.3f %22.3f %24.3f %24.3f %18.1f\n", controls, Median(set_running), Median(set_stopped),
                Median(idle_running), Median(idle_stopped), Median(idle_nothing));
    effect.Resume();
  }
}

}  // namespace outside_host
