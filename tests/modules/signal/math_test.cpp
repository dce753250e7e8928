// The two-input arithmetic modules on the engine test bench: their arithmetic in each of the
// routines the stream states choose, the zero shortcut of the products, and compute-once-and-sleep.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ov_audio_master.h"
#include "fed_module.h"
#include "modules/signal/ug_math_base.h"

namespace {

using signal_test::FedInput;
using signal_test::FedModule;

enum class Kind { kMultiply, kRingModulator, kDivide, kSubtract, kQuantiser };

// Inputs and result are in volts; `Play` converts to sample units and back.
struct MathCase {
  const char* name;
  Kind kind;
  double a;  // volts
  double b;
  double expected;
};

// The output in volts, with each input static or streaming.
template <class Module>
double Play(const MathCase& c, bool a_streams, bool b_streams) {
  // The modules name their plugs differently, so the names are taken by position from a temporary
  // instance: two inputs first, then the output. The temporary is gone after the next line, and
  // just the names are used from then on.
  std::vector<InterfaceObject> declarations;
  Module().DeclarePlugs(declarations);
  FedModule<Module> patch({{declarations[0].GetName(), static_cast<float>(c.a * 0.1), a_streams},
                           {declarations[1].GetName(), static_cast<float>(c.b * 0.1), b_streams}},
                          {}, {declarations[2].GetName()});
  // Multiplied by 10 to undo the 0.1 applied to the inputs, so an output sample of 0.25 is
  // reported as 2.5 V.
  return 10.0 * patch.RunAndRead(300);
}

double Play(const MathCase& c, bool a_streams, bool b_streams) {
  switch (c.kind) {
    case Kind::kMultiply: return Play<ug_math_mult>(c, a_streams, b_streams);
    case Kind::kRingModulator: return Play<ug_multiplier>(c, a_streams, b_streams);
    case Kind::kDivide: return Play<ug_math_div>(c, a_streams, b_streams);
    case Kind::kSubtract: return Play<ug_math_sub>(c, a_streams, b_streams);
    case Kind::kQuantiser: break;
  }
  return Play<ug_quantiser>(c, a_streams, b_streams);
}

TEST(MathModules, ArithmeticInEveryRoutine) {
  const double infinity = std::numeric_limits<double>::infinity();
  // Multiply works on volts, 5 * 2 = 10, while Ring Modulator multiplies sample units: 0.5 * 0.2 =
  // 0.1, which is 1 V. The quantiser rounds halves upwards, not away from zero: 2.5 gives 3 but
  // -2.5 gives -2. With a step of 0.5 V, 1.3 is 2.6 steps, rounded to 3, so 1.5 V.
  const std::vector<MathCase> cases = {
      {"Multiply 5 V by 2 V", Kind::kMultiply, 5, 2, 10},
      {"Multiply -3 V by 2.5 V", Kind::kMultiply, -3, 2.5, -7.5},
      {"Ring Modulator 5 V by 2 V", Kind::kRingModulator, 5, 2, 1},
      {"Divide 5 V by 2 V", Kind::kDivide, 5, 2, 2.5},
      {"Divide by 0 V", Kind::kDivide, 5, 0, infinity},
      {"Subtract 2 V from 5 V", Kind::kSubtract, 5, 2, 3},
      {"Quantiser 2.4 V", Kind::kQuantiser, 2.4, 1, 2},
      {"Quantiser 2.6 V", Kind::kQuantiser, 2.6, 1, 3},
      {"Quantiser -2.6 V", Kind::kQuantiser, -2.6, 1, -3},
      {"Quantiser 2.5 V rounds up", Kind::kQuantiser, 2.5, 1, 3},
      {"Quantiser -2.5 V rounds up", Kind::kQuantiser, -2.5, 1, -2},
      {"Quantiser step 0.5 V", Kind::kQuantiser, 1.3, 0.5, 1.5},
      {"Quantiser step 0 V acts as 1e-8 V", Kind::kQuantiser, 2.4, 0, 2.4},
  };
  for (const MathCase& c : cases) {
    // All four combinations run, since which inputs stream decides the routine used, and each must
    // give the same result.
    for (const auto& [a_streams, b_streams] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
      SCOPED_TRACE(std::string(c.name) + (a_streams ? ", input 1 streaming" : ", input 1 static") +
                   (b_streams ? ", input 2 streaming" : ", input 2 static"));
      const double got = Play(c, a_streams, b_streams);
      // Infinity minus infinity is NaN, which no tolerance accepts, so an infinite result has to
      // be compared for equality.
      if (std::isinf(c.expected)) {
        EXPECT_EQ(got, c.expected);
      } else {
        // The margin is 1e-5 of the expected value, but not less than 1e-5 V for small results.
        EXPECT_NEAR(got, c.expected, 1e-5 * std::max(1.0, std::fabs(c.expected)));
      }
    }
  }
}

// A constant 0 on either input of a product holds 0 and sleeps, though the other input streams.
TEST(MathModules, AProductWithAConstantZeroSleeps) {
  for (const bool zero_first : {true, false}) {
    SCOPED_TRACE(zero_first ? "0 on input 1" : "0 on input 2");
    const FedInput zero{zero_first ? "Input 1" : "Input 2", 0.0f, false};
    // A steady but streaming 0.7: the module cannot sleep on account of this input, only because
    // of the zero on the other one.
    const FedInput streaming{zero_first ? "Input 2" : "Input 1", 0.7f, true};
    FedModule<ug_math_mult> patch({zero, streaming}, {}, {"Output"});
    EXPECT_EQ(patch.RunAndRead(1000), 0.0f);
    EXPECT_NE(patch.outs[0]->GetStates().back().state, ST_RUN);
    EXPECT_TRUE(patch.module.IsSuspended());
  }
}

// The product with a constant zero is held from one sample of the other input: a NaN or infinity
// streaming there then is not held for good, the product is 0 whatever comes after.
TEST(MathModules, AProductWithAConstantZeroHoldsNoNanOfTheOtherInput) {
  // Both values times 0 give NaN in floating point, so a module that simply multiplied and then
  // held the result would hold NaN.
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    engine_test::EngineBench bench;
    auto& product = bench.Add<ug_math_mult>();
    // Recovers at sample 2000, by which time the module is expected to be asleep. The result must
    // be 0 without this change waking it.
    bench.FeedSignal(product, "Input 1", [bad](sample_clock t) { return t < 2000 ? bad : 0.5f; });
    bench.FeedConstant(product, "Input 2", 0.0f);
    engine_test::AudioProbe& out = bench.Capture(product, "Output");
    bench.Run(4096);
    EXPECT_EQ(std::fabs(out.GetSamples().back()), 0.0f);
    EXPECT_TRUE(product.IsSuspended());
  }
}

TEST(MathModules, ConstantInputsAreComputedOnceAndTheModuleSleepsUntilAChange) {
  FedModule<ug_math_sub> patch({{"Input 1", 0.5f, false}, {"Input 2", 0.2f, false}}, {}, {"Output"});
  EXPECT_FLOAT_EQ(patch.RunAndRead(1000), 0.3f);
  EXPECT_TRUE(patch.module.IsSuspended());
  // The base class pointer can be cast down because this input was set up as static; the cast
  // itself checks nothing. 1000 samples have run, so sample 1500 lies in the middle of the next
  // run.
  static_cast<engine_test::ConstantFeed*>(patch.feeds[1])->SetAt(1500, 0.1f);
  patch.bench.Run(1000);
  const std::vector<float>& out = patch.outs[0]->GetSamples();
  // The capture goes on over both runs, so indices count from the start. The sleeping module must
  // wake on the exact sample of the change: 0.5 - 0.2 up to 1499, 0.5 - 0.1 from 1500.
  EXPECT_FLOAT_EQ(out[1499], 0.3f);
  EXPECT_FLOAT_EQ(out[1500], 0.4f);
  EXPECT_FLOAT_EQ(out.back(), 0.4f);
  // Waking is for one computation only; with both inputs constant again the module goes back to
  // sleep.
  EXPECT_TRUE(patch.module.IsSuspended());
}

}  // namespace
