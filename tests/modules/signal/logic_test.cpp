// The gates, "NOT Gate", the counters and "Shift Register" on the engine test bench.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "modules/signal/ug_logic_complex.h"
#include "modules/signal/ug_logic_gate.h"
#include "modules/signal/ug_logic_not.h"
#include "document_plugs.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"

namespace {

using engine_test::AudioProbe;
using engine_test::EngineBench;
using Signal = std::function<float(sample_clock)>;
using signal_test::RepeatedPlugs;

// Rises by 0.001 a sample to 0.5 at sample 500, then falls at the same rate, reaching 0 at sample
// 1000 and going negative after it. An expected sample number can therefore be read directly as a
// level: 334 on the way up is 0.334, 834 on the way down is 0.166.
float Ramp(sample_clock t) {
  return t <= 500 ? static_cast<float>(t) / 1000.0f : 0.5f - static_cast<float>(t - 500) / 1000.0f;
}

// Clock pulses: high for 10 samples every 20, the first from `first`.
Signal Clock(sample_clock first, int pulses) {
  // Samples before `first` are answered at once, so the subtraction below never goes under zero.
  // `Clock(100, 3)` is high for samples 100 to 109, 120 to 129 and 140 to 149; with 0 pulses it
  // stays low throughout.
  return [first, pulses](sample_clock t) {
    if (t < first) return 0.0f;
    const sample_clock n = (t - first) / 20;
    return n < static_cast<sample_clock>(pulses) && (t - first) % 20 < 10 ? 0.5f : 0.0f;
  };
}

// Builds a gate with the given number of inputs from a document, since that number is not fixed by
// the class. One output plug comes first, so the tests feed the inputs by index from 1 upwards.
template <class Gate>
Gate& AddGate(EngineBench& bench, int inputs) {
  return bench.AddFromDocument<Gate>("Gate", RepeatedPlugs({{DR_OUT}}, 1, DR_IN, 0x49, inputs));
}

// Where the signal changes, as (sample, new value) pairs.
std::vector<std::pair<int, float>> Changes(const std::vector<float>& samples) {
  // Sample 0 has no predecessor and is never listed, so a test that cares about the starting level
  // checks it separately. The comparison is exact, and a NaN differs from itself, so a run of NaN
  // would show up as a change at each sample.
  std::vector<std::pair<int, float>> changes;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i] != samples[i - 1]) changes.emplace_back(static_cast<int>(i), samples[i]);
  }
  return changes;
}

using ChangeList = std::vector<std::pair<int, float>>;

TEST(LogicGates, NotAndOneInputOrFollowTheRampWithHysteresis) {
  EngineBench bench;
  auto& inverter = bench.Add<ug_logic_not>();
  auto& any = AddGate<ug_logic_OR>(bench, 1);
  bench.FeedSignal(inverter, "Signal in", Ramp);
  bench.FeedSignal(any, 1, Ramp);
  AudioProbe& inverted = bench.Capture(inverter, "Signal Out");
  AudioProbe& passed = bench.Capture(any, "Output");
  bench.Run(1200);
  EXPECT_EQ(inverted.GetSamples()[0], 0.5f);
  // The upper threshold is 1/3: 0.333 at sample 333 is still low, 0.334 at sample 334 is high. On
  // the way down the switch comes only between 0.167 and 0.166, at sample 834, so levels between
  // the two thresholds keep the earlier state.
  EXPECT_EQ(Changes(inverted.GetSamples()), (ChangeList{{334, 0.0f}, {834, 0.5f}}));
  EXPECT_EQ(passed.GetSamples()[0], 0.0f);
  EXPECT_EQ(Changes(passed.GetSamples()), (ChangeList{{334, 0.5f}, {834, 0.0f}}));
}

TEST(LogicGates, EachFunctionOfItsInputs) {
  struct Case {
    const char* name;
    // Holds an instance of `AddGate`, whose result converts to the common base, so gates of
    // different classes fit in one table. The second argument is the number of inputs.
    std::function<ug_base&(EngineBench&, int)> add;
    std::vector<float> inputs;
    float expected;
  };
  // The values are chosen around the thresholds: 0.4 counts as high and 0.1 as low. XOR is high
  // for an odd number of high inputs, so three give 0.5 and two give 0. The last row needs a level
  // above 1/3, not equal to it, to go high.
  const std::vector<Case> cases = {
      {"AND all high", AddGate<ug_logic_AND>, {0.5f, 0.4f, 0.5f}, 0.5f},
      {"AND one low", AddGate<ug_logic_AND>, {0.5f, 0.1f, 0.5f}, 0.0f},
      {"NAND one low", AddGate<ug_logic_NAND>, {0.5f, 0.1f}, 0.5f},
      {"NAND all high", AddGate<ug_logic_NAND>, {0.5f, 0.5f}, 0.0f},
      {"OR one high", AddGate<ug_logic_OR>, {0.0f, 0.5f}, 0.5f},
      {"NOR one high", AddGate<ug_logic_NOR>, {0.0f, 0.5f}, 0.0f},
      {"NOR none high", AddGate<ug_logic_NOR>, {0.0f, 0.0f}, 0.5f},
      {"XOR three high", AddGate<ug_logic_XOR>, {0.5f, 0.5f, 0.5f}, 0.5f},
      {"XOR two high", AddGate<ug_logic_XOR>, {0.5f, 0.5f, 0.0f}, 0.0f},
      {"exactly the upper threshold stays low", AddGate<ug_logic_OR>, {1.0f / 3.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    for (const bool streaming : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (streaming ? ", streaming" : ", held"));
      // A fresh bench for each run, because a gate remembers its inputs' levels between the
      // thresholds and would carry them over.
      EngineBench bench;
      ug_base& gate = c.add(bench, static_cast<int>(c.inputs.size()));
      for (std::size_t i = 0; i < c.inputs.size(); ++i) {
        const float value = c.inputs[i];
        if (streaming) {
          bench.FeedSignal(gate, static_cast<int>(i) + 1, [value](sample_clock) { return value; });
        } else {
          bench.FeedConstant(gate, static_cast<int>(i) + 1, value);
        }
      }
      AudioProbe& out = bench.Capture(gate, "Output");
      bench.Run(1000);
      EXPECT_EQ(out.GetSamples().back(), c.expected);
      // Held inputs let the gate sleep once it has settled. A streaming input keeps it awake, even
      // though its value never changes.
      EXPECT_EQ(gate.IsSuspended(), !streaming);
    }
  }
}

TEST(LogicGates, ANanInputKeepsTheState) {
  EngineBench bench;
  auto& gate = AddGate<ug_logic_OR>(bench, 1);
  auto& inverter = bench.Add<ug_logic_not>();
  // Starts high, turns to NaN at sample 100 and to 0 at sample 200. Comparing a NaN with a
  // threshold is false both ways, so it gives no reason to switch.
  const Signal input = [](sample_clock t) {
    return t < 100 ? 0.5f : t < 200 ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
  };
  bench.FeedSignal(gate, 1, input);
  bench.FeedSignal(inverter, "Signal in", input);
  AudioProbe& out = bench.Capture(gate, "Output");
  AudioProbe& inverted = bench.Capture(inverter, "Signal Out");
  bench.Run(300);
  // The one change at sample 200 shows two things: nothing moved when the NaN began, and the gate
  // was still high until the real 0 arrived.
  EXPECT_EQ(Changes(out.GetSamples()), (ChangeList{{200, 0.0f}}));
  EXPECT_EQ(Changes(inverted.GetSamples()), (ChangeList{{200, 0.5f}}));
}

// A clocked module with its Clock (and for the register Input) fed, the rest fixed.
template <class Module>
struct Clocked {
  // A positive `step_outputs` builds the module from a document with that many outputs; 0 adds it
  // with the plugs it has by itself. An empty `reset` or `input` is not fed, and `FixInputs` gives
  // that plug its fixed value instead, so it has to run after the feeds.
  Clocked(Signal clock, Signal reset, int step_outputs = 0, Signal input = {})
      : module(step_outputs > 0 ? bench.AddFromDocument<Module>("Counter", RepeatedPlugs({{DR_IN, PT_AUDIO, 1}, {DR_IN, PT_AUDIO, 1}}, 2,
                                                                                          DR_OUT, 0x8, step_outputs))
                                : bench.Add<Module>()) {
    bench.FeedSignal(module, "Clock", std::move(clock));
    if (reset) bench.FeedSignal(module, "Reset", std::move(reset));
    if (input) bench.FeedSignal(module, "Input", std::move(input));
    signal_test::FixInputs(bench, module);
    // Outputs are collected in plug order, so index k in `outs` and in `High` is the k-th output,
    // whatever inputs stand between.
    for (int plug = 0; plug < module.GetPlugCount(); ++plug) {
      if (module.GetPlug(plug)->IsOutput()) outs.push_back(&bench.Capture(module, plug));
    }
  }
  // Which outputs end high.
  std::vector<int> High() const {
    std::vector<int> high;
    for (std::size_t k = 0; k < outs.size(); ++k) {
      // Compares with exactly 0.5, so an output still on its way up at the last sample does not
      // count as high.
      if (outs[k]->GetSamples().back() == 0.5f) high.push_back(static_cast<int>(k));
    }
    return high;
  }

  // Declared before `module`, which is a reference to an object created in this bench: members are
  // initialised in the order of declaration.
  EngineBench bench;
  Module& module;
  std::vector<AudioProbe*> outs;
};

TEST(LogicCounters, StepCounterCyclesThroughItsOutputs) {
  std::vector<int> positions;
  // A new counter for each number of clocks, read once at the end. Three outputs make the third
  // clock return to output 0 and the fourth go on to 1.
  for (int clocks = 0; clocks <= 4; ++clocks) {
    Clocked<ug_logic_counter> counter(Clock(100, clocks), {}, 3);
    counter.bench.Run(300);
    // Exactly one output may be high, and `front` on an empty vector would be undefined.
    ASSERT_EQ(counter.High().size(), 1u);
    positions.push_back(counter.High().front());
  }
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST(LogicCounters, BinaryCounterShowsTheLowEightBits) {
  Clocked<ug_logic_Bin_Count> counter(Clock(100, 300), {});
  counter.bench.Run(100 + 300 * 20 + 100);
  // The count goes past 255: 300 - 256 = 44 = 32 + 8 + 4, which is bits 5, 3 and 2. The second
  // counter stops at 256, where all eight bits are 0 again.
  EXPECT_EQ(counter.High(), (std::vector<int>{2, 3, 5}));  // 300 = 0x12C
  Clocked<ug_logic_Bin_Count> wrapped(Clock(100, 256), {});
  wrapped.bench.Run(100 + 256 * 20 + 100);
  EXPECT_TRUE(wrapped.High().empty());
}

TEST(LogicCounters, ChangesRampOverFourSamples) {
  // The ramp serves as a slow clock whose only rising edge is at sample 334.
  Clocked<ug_logic_Bin_Count> counter(Ramp, {});
  counter.bench.Run(400);
  const std::vector<float>& b0 = counter.outs[0]->GetSamples();
  EXPECT_EQ(b0[333], 0.0f);
  // The first step is already on the sample of the edge. Multiples of 0.125 are exact in a float,
  // so plain equality is enough.
  EXPECT_EQ((std::vector<float>(b0.begin() + 334, b0.begin() + 338)), (std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f}));
}

// A clock high from the start is an edge at module clock 0, which only "Step Counter" counts.
TEST(LogicCounters, AClockHighFromTheStart) {
  const Signal high = [](sample_clock) { return 0.5f; };
  Clocked<ug_logic_counter> counter(high, {}, 3);
  Clocked<ug_logic_counter2> counter2(high, {}, 3);
  Clocked<ug_logic_Bin_Count> binary(high, {});
  counter.bench.Run(100);
  counter2.bench.Run(100);
  binary.bench.Run(100);
  EXPECT_EQ(counter.High(), std::vector<int>{1});
  EXPECT_EQ(counter2.High(), std::vector<int>{0});
  EXPECT_TRUE(binary.High().empty());
}

// Clock and Reset rising together: Reset is applied first and holds the counters' clock off.
TEST(LogicCounters, ClockWithResetEndsAtZero) {
  const Signal pulses = Clock(100, 5);
  // High during the fifth and last pulse, samples 180 to 189. The four clocks before it have moved
  // the counters, and bring the four-output ones round to 0 again, where a counted fifth clock
  // would leave them at 1.
  const Signal last_with_reset = [pulses](sample_clock t) { return t >= 180 && t < 190 ? 0.5f : 0.0f; };
  Clocked<ug_logic_counter> counter(pulses, last_with_reset, 4);
  Clocked<ug_logic_counter2> counter2(pulses, last_with_reset, 4);
  Clocked<ug_logic_decade> decade(pulses, last_with_reset);
  Clocked<ug_logic_Bin_Count> binary(pulses, last_with_reset);
  Clocked<ug_logic_shift> shift(pulses, last_with_reset, 0, [](sample_clock) { return 0.5f; });
  for (auto* bench : {&counter.bench, &counter2.bench, &decade.bench, &binary.bench, &shift.bench}) bench->Run(400);
  EXPECT_EQ(counter.High(), std::vector<int>{0});
  EXPECT_EQ(counter2.High(), std::vector<int>{0});
  EXPECT_EQ(decade.High(), std::vector<int>{0});
  EXPECT_TRUE(binary.High().empty());
  // The register still takes the clock after its reset: it is cleared, then the high input is
  // shifted into the first output. Without the reset five clocks would leave five bits high; with
  // the clock applied first, none would be.
  EXPECT_EQ(shift.High(), std::vector<int>{0});
}

TEST(LogicCounters, ShiftRegisterShiftsTheInputIn) {
  // Input high for the first and third clocks: bits 101 after three clocks, newest in "B0".
  const Signal input = [](sample_clock t) { return t < 120 || (t >= 140 && t < 160) ? 0.5f : 0.0f; };
  Clocked<ug_logic_shift> shift(Clock(100, 3), {}, 0, input);
  shift.bench.Run(300);
  EXPECT_EQ(shift.High(), (std::vector<int>{0, 2}));
}

// Without connected outputs a step counter has nothing to step through.
TEST(LogicCounters, AStepCounterWithoutOutputsIgnoresItsClock) {
  EngineBench bench;
  // Built here directly because `Clocked` takes 0 step outputs to mean a module added without a
  // document.
  auto& counter = bench.AddFromDocument<ug_logic_counter>("Counter", RepeatedPlugs({{DR_IN, PT_AUDIO, 1}, {DR_IN, PT_AUDIO, 1}}, 2, DR_OUT, 0x8, 0));
  bench.FeedSignal(counter, "Clock", Clock(10, 5));
  signal_test::FixInputs(bench, counter);
  bench.Run(500);
  // Just the two inputs exist. The five pulses before this line matter too: stepping through zero
  // outputs must not bring the run down.
  EXPECT_EQ(counter.GetPlugCount(), 2);
}

}  // namespace
