// The one-input modules, "Clipper" and "Comparator" on the engine test bench: their operations
// on held and on streaming inputs, and hold-and-sleep on constant inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fed_module.h"
#include "modules/signal/ug_clipper.h"
#include "modules/signal/ug_comparator.h"
#include "modules/signal/ug_generic_1_1.h"

namespace {

using signal_test::FedInput;
using signal_test::FedModule;
using Values = std::map<std::string, std::string>;

// Table-driven checks build a fresh patch per case, feed the listed inputs either held or
// streaming, render 300 samples and compare the value read back with the expected volts. The kind
// selects the module at run time, since the playing helper is a template over the module type. Two
// further tests work directly in the engine's scale, where 0.1 stands for 1 V: one feeds the
// comparator a changing buffer, the other checks that modules are suspended after running on
// constant inputs.
enum class OneInputKind { kInverter, kRectifier, kCeil, kFloor, kClipper, kComparator };

struct OneInputCase {
  const char* name;
  OneInputKind kind;
  std::vector<std::pair<const char*, double>> inputs;  // volts
  // Texts by plug name, already in volts, so they skip the scaling that the fed inputs get.
  Values fixed;
  double expected;  // volts
};

template <class Module>
double Play(const OneInputCase& c, bool streaming, const char* output) {
  std::vector<FedInput> inputs;
  // The streaming flag goes to every input of the case, so a comparator case streams both A and B
  // or holds both. A 6 V input is fed as 0.6; the clipper answers 0.5, which is returned as 5 V.
  for (const auto& [plug, volts] : c.inputs) inputs.push_back({plug, static_cast<float>(volts * 0.1), streaming});
  FedModule<Module> patch(inputs, c.fixed, {output});
  return 10.0 * patch.RunAndRead(300);
}

double Play(const OneInputCase& c, bool streaming) {
  switch (c.kind) {
    case OneInputKind::kInverter: return Play<ug_inverter>(c, streaming, "Signal Out");
    case OneInputKind::kRectifier: return Play<ug_rectifier>(c, streaming, "Signal Out");
    case OneInputKind::kCeil: return Play<ug_math_ceil>(c, streaming, "Signal Out");
    case OneInputKind::kFloor: return Play<ug_math_floor>(c, streaming, "Signal Out");
    case OneInputKind::kClipper: return Play<ug_clipper>(c, streaming, "Signal Out");
    // Leaves the switch for the return below, which also gives the compiler a value on every path.
    // A new kind needs its own case, or it would play the comparator.
    case OneInputKind::kComparator: break;
  }
  return Play<ug_comparator>(c, streaming, "Output");
}

TEST(OneInputModules, OperationsOnHeldAndStreamingInputs) {
  // Ceil and floor must absorb a tiny error around whole volts: 3.0000003 V stays 3 rather than 4,
  // and 2.9999997 V gives 3 rather than 2. With the limits crossed (high 1, low 3), 5 V gives 1
  // but 0.5 V gives 3; clamping to one limit and then the other would give the same answer for
  // both inputs.
  const std::vector<OneInputCase> cases = {
      {"Inverter", OneInputKind::kInverter, {{"Signal in", 3.5}}, {}, -3.5},
      {"Rectifier", OneInputKind::kRectifier, {{"Signal in", -3.5}}, {}, 3.5},
      {"Ceil 2.1 V", OneInputKind::kCeil, {{"Signal in", 2.1}}, {}, 3},
      {"Ceil 3.0000003 V", OneInputKind::kCeil, {{"Signal in", 3.0000003}}, {}, 3},
      {"Ceil -2.1 V", OneInputKind::kCeil, {{"Signal in", -2.1}}, {}, -2},
      {"Floor 2.9 V", OneInputKind::kFloor, {{"Signal in", 2.9}}, {}, 2},
      {"Floor 2.9999997 V", OneInputKind::kFloor, {{"Signal in", 2.9999997}}, {}, 3},
      {"Floor -2.1 V", OneInputKind::kFloor, {{"Signal in", -2.1}}, {}, -3},
      {"Clipper passes 1 V", OneInputKind::kClipper, {{"Signal In", 1}}, {}, 1},
      {"Clipper holds 6 V at 5 V", OneInputKind::kClipper, {{"Signal In", 6}}, {}, 5},
      {"Clipper holds -3 V at -2 V", OneInputKind::kClipper, {{"Signal In", -3}}, {}, -2},
      {"Clipper, low limit above the high one, high input", OneInputKind::kClipper, {{"Signal In", 5}},
       {{"Hi Limit", "1"}, {"Lo Limit", "3"}}, 1},
      {"Clipper, low limit above the high one, other input", OneInputKind::kClipper, {{"Signal In", 0.5}},
       {{"Hi Limit", "1"}, {"Lo Limit", "3"}}, 3},
      {"Comparator A above B", OneInputKind::kComparator, {{"Input A", 3}, {"Input B", 2}}, {}, 5},
      {"Comparator equal inputs give the low value", OneInputKind::kComparator, {{"Input A", 2}, {"Input B", 2}}, {}, -5},
      {"Comparator A below B", OneInputKind::kComparator, {{"Input A", 1}, {"Input B", 2}}, {}, -5},
      {"Comparator values of its own", OneInputKind::kComparator, {{"Input A", 3}, {"Input B", 2}},
       {{"Hi Out Val", "7.5"}, {"Lo Out Val", "1"}}, 7.5},
  };
  for (const OneInputCase& c : cases) {
    for (const bool streaming : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (streaming ? ", streaming" : ", held"));
      // The tolerance, in volts, covers the rounding of tenths to float.
      EXPECT_NEAR(Play(c, streaming), c.expected, 1e-5);
    }
  }
}

// A streaming input is compared sample by sample against the other, held one.
TEST(OneInputModules, AComparatorFollowsAStreamingInputSampleBySample) {
  engine_test::EngineBench bench;
  auto& comparator = bench.Add<ug_comparator>();
  std::vector<float> a(500);
  // One high sample in every three, so an output late by one sample would fail the comparison.
  for (std::size_t t = 0; t < a.size(); ++t) a[t] = t % 3 == 0 ? 0.1f : -0.1f;
  bench.FeedBuffer(comparator, "Input A", a);
  bench.FeedConstant(comparator, "Input B", 0.0f);
  signal_test::FixInputs(bench, comparator);
  engine_test::AudioProbe& out = bench.Capture(comparator, "Output");
  bench.Run(static_cast<std::int64_t>(a.size()));
  // Exact comparison works because the output can only be one of two fixed levels.
  for (std::size_t t = 0; t < a.size(); ++t) ASSERT_EQ(out.GetSamples()[t], t % 3 == 0 ? 0.5f : -0.5f) << t;
}

TEST(OneInputModules, ConstantInputsAreHeldAndTheModulesSleep) {
  FedModule<ug_math_floor> floor({{"Signal in", 0.29f, false}}, {}, {"Signal Out"});
  FedModule<ug_clipper> clipper({{"Signal In", 0.9f, false}}, {}, {"Signal Out"});
  FedModule<ug_comparator> comparator({{"Input A", 0.9f, false}}, {}, {"Output"});
  EXPECT_FLOAT_EQ(floor.RunAndRead(1000), 0.2f);
  EXPECT_FLOAT_EQ(clipper.RunAndRead(1000), 0.5f);
  EXPECT_FLOAT_EQ(comparator.RunAndRead(1000), 0.5f);
  // Checked after the runs above, which give each module time to settle; the values read there
  // show that the output is right as well.
  EXPECT_TRUE(floor.module.IsSuspended());
  EXPECT_TRUE(clipper.module.IsSuspended());
  EXPECT_TRUE(comparator.module.IsSuspended());
}

}  // namespace
