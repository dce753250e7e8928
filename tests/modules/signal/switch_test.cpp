// "Switch (1->Many)" and "Switch (Many->1)" on the engine test bench.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "modules/signal/ug_switch.h"
#include "modules/signal/ug_switch2.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"

namespace {

using engine_test::AudioProbe;
using engine_test::BenchConfig;
using engine_test::EngineBench;
using engine_test::ListFeed;

// Choice, the single plug, then `routed` copies of the spare plug.
std::vector<DocumentPlugView> SwitchPlugs(plug_direction single, plug_direction routed_direction, int routed_flags,
                                          int routed) {
  // The first two entries are the choice and the single plug; the choice keeps the view's default
  // direction. The routed plugs all carry plug_index 2, yet they become separate plugs of the
  // module, which the tests address as 2, 3, 4 and so on.
  std::vector<DocumentPlugView> plugs(2);
  plugs[0].datatype = PT_ENUM;
  plugs[1].direction = single;
  plugs[1].plug_index = 1;
  for (int i = 0; i < routed; ++i) {
    DocumentPlugView plug;
    plug.direction = routed_direction;
    plug.flags = routed_flags;
    plug.plug_index = 2;
    plugs.push_back(plug);
  }
  return plugs;
}

ug_switch& AddOneToMany(EngineBench& bench, int outputs) {
  return bench.AddFromDocument<ug_switch>("Switch", SwitchPlugs(DR_IN, DR_OUT, 0x4c, outputs));
}

ug_switch2& AddManyToOne(EngineBench& bench, int inputs) {
  return bench.AddFromDocument<ug_switch2>("Switch", SwitchPlugs(DR_OUT, DR_IN, 0x24c, inputs));
}

TEST(Switches, ChoicesBeyondTheRoutedPlugsAreHeldToThem) {
  // With three routed plugs the valid choices are 0 to 2, so "-3" is held to 0 and "9" to 2, while
  // "1" passes unchanged.
  for (const auto& [choice, picked] : {std::pair{"-3", 0}, std::pair{"1", 1}, std::pair{"9", 2}}) {
    SCOPED_TRACE(choice);
    EngineBench one;
    auto& split = AddOneToMany(one, 3);
    one.FeedConstant(split, "Input", 0.25f);
    one.SetFixed(split, "Choice", choice);
    std::vector<AudioProbe*> outs;
    for (int k = 0; k < 3; ++k) outs.push_back(&one.Capture(split, 2 + k));
    one.Run(500);
    // The comparison is exact: the picked output carries the input untouched, and the others are
    // true zeros.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(outs[static_cast<std::size_t>(k)]->GetSamples().back(), k == picked ? 0.25f : 0.0f) << k;
    EXPECT_TRUE(split.IsSuspended());

    EngineBench many;
    auto& merge = AddManyToOne(many, 3);
    // The inputs hold 0.1, 0.2 and 0.3, so the output value alone tells which one was picked:
    // choice "9" must give 0.3.
    for (int k = 0; k < 3; ++k) many.FeedConstant(merge, 2 + k, 0.1f * static_cast<float>(k + 1));
    many.SetFixed(merge, "Choice", choice);
    AudioProbe& out = many.Capture(merge, "Output");
    many.Run(500);
    EXPECT_FLOAT_EQ(out.GetSamples().back(), 0.1f * static_cast<float>(picked + 1));
    EXPECT_TRUE(merge.IsSuspended());
  }
}

// Each engine clears with its own sub-block size: two engines of one process, run in turns.
TEST(Switches, AnOutputThatLosesTheSelectionTurnsStaticZero) {
  // Kept behind a unique_ptr, so the bench stays at one address while the vector of engines grows.
  struct Engine {
    explicit Engine(int block) : bench(BenchConfig{.host_block_size = block}) {}
    EngineBench bench;
    AudioProbe* first = nullptr;
    AudioProbe* second = nullptr;
  };
  std::vector<std::unique_ptr<Engine>> engines;
  for (const int block : {32, 512}) {
    auto engine = std::make_unique<Engine>(block);
    EngineBench& bench = engine->bench;
    auto& split = AddOneToMany(bench, 2);
    auto& choice = bench.Add<ListFeed>(0);
    bench.Connect(choice, 0, split, "Choice");
    // The ramp runs from 0.1 to 0.199 and never touches zero, so a zero sample can only mean an
    // output that is not selected.
    bench.FeedSignal(split, "Input", [](sample_clock t) { return 0.1f + 0.001f * static_cast<float>(t % 100); });
    engine->first = &bench.Capture(split, 2);
    engine->second = &bench.Capture(split, 3);
    bench.Start();
    choice.SetAt(1000, 1);
    engines.push_back(std::move(engine));
  }
  // Thirty turns of 100 samples give each engine 3000. The selection changes at sample 1000, the
  // first of the eleventh turn, with the other engine's runs in between.
  for (int turn = 0; turn < 30; ++turn) {
    for (auto& engine : engines) engine->bench.Run(100);
  }
  for (const auto& engine : engines) {
    const std::vector<float>& a = engine->first->GetSamples();
    const std::vector<float>& b = engine->second->GetSamples();
    ASSERT_EQ(a.size(), 3000u);
    // Sample 999 is the last one before the change, so the first output must still carry the
    // ramp's top value, 0.199, and be zero from the very next sample.
    EXPECT_FLOAT_EQ(a[999], 0.1f + 0.001f * 99);
    EXPECT_TRUE(std::all_of(a.begin() + 1000, a.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(b[999], 0.0f);
    // A step of 37 shares no factor with the ramp's period of 100, so the checks land on different
    // points of the ramp.
    for (int t = 1000; t < 3000; t += 37) EXPECT_FLOAT_EQ(b[static_cast<std::size_t>(t)], 0.1f + 0.001f * static_cast<float>(t % 100));
    ASSERT_FALSE(engine->first->GetStates().empty());
    // The last state the probe saw is the static one at exactly 1000: the output went static at
    // the change, not some samples later, and reported nothing afterwards.
    EXPECT_EQ(engine->first->GetStates().back(), (AudioProbe::StateChange{1000, ST_STATIC}));
  }
}

TEST(Switches, AnUnselectedInputWakesNothing) {
  EngineBench bench;
  auto& merge = AddManyToOne(bench, 2);
  bench.FeedConstant(merge, 2, 0.2f);
  auto& other = bench.FeedConstant(merge, 3, 0.3f);
  bench.SetFixed(merge, "Choice", "0");
  AudioProbe& out = bench.Capture(merge, "Output");
  bench.Run(1000);
  // A precondition for the rest: only a sleeping module can show whether the other input wakes it.
  ASSERT_TRUE(merge.IsSuspended());
  const std::size_t states = out.GetStates().size();
  // Falls inside the second run, samples 1000 to 1999. An unchanged number of output states then
  // shows that the change did not get through.
  other.SetAt(1500, 0.4f);
  bench.Run(1000);
  EXPECT_EQ(out.GetStates().size(), states);
  EXPECT_FLOAT_EQ(out.GetSamples().back(), 0.2f);
}

// With no routed plugs, even choice "1" has nothing to select. Both modules must go to sleep, the
// split one although its input is streaming, and the merged output stays at zero.
TEST(Switches, WithoutRoutedPlugsNothingIsComputed) {
  EngineBench bench;
  auto& split = AddOneToMany(bench, 0);
  auto& merge = AddManyToOne(bench, 0);
  bench.FeedSignal(split, "Input", [](sample_clock) { return 0.5f; });
  bench.SetFixed(split, "Choice", "1");
  bench.SetFixed(merge, "Choice", "1");
  AudioProbe& out = bench.Capture(merge, "Output");
  bench.Run(1000);
  EXPECT_TRUE(split.IsSuspended());
  EXPECT_TRUE(merge.IsSuspended());
  EXPECT_EQ(out.GetSamples().back(), 0.0f);
}

}  // namespace
