// "VCA", "Pan" and "X-Mix" on the engine test bench: their gain laws with fixed and with
// streaming controls, the routines that hold and sleep, and the change of law.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "modules/signal/ug_pan.h"
#include "modules/signal/ug_vca.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"

namespace {

using engine_test::AudioProbe;
using engine_test::EngineBench;
using engine_test::ListFeed;
using Values = std::map<std::string, std::string>;

// The kind picks both the plug names in `LayoutOf` and the module class in `Play`, so a new kind
// needs an entry in each. In both, whatever is neither VCA nor Pan ends up as the cross-fade.
enum class Kind { kVca, kPan, kXMix };

// The plugs of each kind: signal inputs, control inputs (fixed or streaming), outputs.
struct Layout {
  std::vector<const char*> inputs;
  std::vector<const char*> controls;
  std::vector<const char*> outputs;
};

// The layouts are function statics, so the returned reference stays valid after the call, and
// callers may keep the plug names taken from it.
const Layout& LayoutOf(Kind kind) {
  static const Layout kVca{{"Signal"}, {"Volume"}, {"Output"}};
  static const Layout kPan{{"Input"}, {"Pan", "Volume"}, {"Left Out", "Right Out"}};
  static const Layout kXMix{{"Input A", "Input B"}, {"Mix"}, {"Signal Out"}};
  return kind == Kind::kVca ? kVca : kind == Kind::kPan ? kPan : kXMix;
}

// One row of the gain table. `inputs` needs a value for each signal input of the kind's layout,
// because `Play` indexes it by the layout without checking. `expected` needs one value per output,
// which the test does check.
struct LevelCase {
  const char* name;
  Kind kind;
  Values values;               // volts; controls not named keep their defaults
  std::vector<float> inputs;   // sample units, streamed
  std::vector<float> expected; // each output, sample units
  double tolerance;            // relative
};

// The value text given for the plug, else its declared default.
std::string TextOf(ug_base& module, const Values& values, const std::string& plug) {
  // Lets a control be streamed at the same voltage it would have when fixed: for a VCA row without
  // "Volume" this finds the module's own default text. A plug that is neither given nor declared
  // reads as "0", which `std::stof` can still parse.
  if (const auto given = values.find(plug); given != values.end()) return given->second;
  std::vector<InterfaceObject> declarations;
  module.DeclarePlugs(declarations);
  for (const InterfaceObject& declaration : declarations) {
    if (declaration.GetName() == plug) return declaration.GetDefault();
  }
  return "0";
}

// The outputs' last samples, the controls fixed or streaming their values.
template <class Module>
std::vector<float> Play(const LevelCase& c, bool controls_stream) {
  EngineBench bench;
  Module& module = bench.Add<Module>();
  const Layout& layout = LayoutOf(c.kind);
  // Signal inputs stream in both variants; only the controls differ between the two calls for a
  // row. The value is captured by copy because the feed calls the lambda during `Run`, long after
  // this loop variable is gone.
  for (std::size_t i = 0; i < layout.inputs.size(); ++i) {
    const float value = c.inputs[i];
    bench.FeedSignal(module, layout.inputs[i], [value](sample_clock) { return value; });
  }
  if (controls_stream) {
    for (const char* control : layout.controls) {
      // Controls are written in volts but streamed in sample units, a tenth of that: "8" becomes
      // 0.8.
      const float value = std::stof(TextOf(module, c.values, control)) * 0.1f;
      bench.FeedSignal(module, control, [value](sample_clock) { return value; });
    }
  }
  // Comes after the feeds, because it fixes the plugs that nothing feeds yet. When the controls
  // stream, this leaves just the remaining plugs, such as the curve or fade law, to be set from
  // the values or defaults.
  signal_test::FixInputs(bench, module, c.values);
  std::vector<AudioProbe*> probes;
  for (const char* output : layout.outputs) probes.push_back(&bench.Capture(module, output));
  bench.Run(256);
  std::vector<float> last;
  // Just the final sample of the 256 counts, so anything a module does while starting up does not
  // enter the comparison.
  for (const AudioProbe* probe : probes) last.push_back(probe->GetSamples().back());
  return last;
}

std::vector<float> Play(const LevelCase& c, bool controls_stream) {
  switch (c.kind) {
    case Kind::kVca: return Play<ug_vca>(c, controls_stream);
    case Kind::kPan: return Play<ug_pan>(c, controls_stream);
    // Leaves the switch for the return below it, so that the function has a return value on every
    // path, even for a kind outside the enum.
    case Kind::kXMix: break;
  }
  return Play<ug_cross_fade>(c, controls_stream);
}

TEST(LevelModules, GainLawsWithFixedAndStreamingControls) {
  const float root_half = std::sqrt(0.5f);
  // The Decibel rows follow 10 dB per volt below and above 10 V: 8 V is -20 dB or 0.1, 2 V is -80
  // dB or 1e-4, 12 V is +20 dB or 10. Pan multiplies a volume gain by a side gain: by default 0.1
  // * 0.70711 = 0.070711, and with equal intensity 0.1 * 0.5 = 0.05. At 2.5 V the right side gets
  // 0.5 + 2.5 / 10 = 0.75. X-Mix adds its scaled inputs: (0.3 + 0.6) * 0.5 = 0.45.
  const std::vector<LevelCase> cases = {
      {"VCA Decibel 10 V is unity", Kind::kVca, {{"Response Curve", "0"}, {"Volume", "10"}}, {1.0f}, {1.0f}, 1e-5},
      {"VCA Decibel 8 V", Kind::kVca, {{"Response Curve", "0"}}, {1.0f}, {0.1f}, 1e-4},
      // Streaming, the curve is read from its table, linear between points: 1 % low at 2 V.
      {"VCA Decibel 2 V", Kind::kVca, {{"Response Curve", "0"}, {"Volume", "2"}}, {1.0f}, {1e-4f}, 1.2e-2},
      {"VCA Decibel 12 V amplifies", Kind::kVca, {{"Response Curve", "0"}, {"Volume", "12"}}, {0.1f}, {1.0f}, 1e-5},
      {"VCA Exponential 8 V", Kind::kVca, {{"Response Curve", "1"}}, {1.0f}, {0.52517f}, 1e-4},
      {"VCA defaults: 5 V in gives 2.6259 V", Kind::kVca, {}, {0.5f}, {0.26259f}, 1e-4},
      {"VCA Linear 5 V", Kind::kVca, {{"Response Curve", "2"}, {"Volume", "5"}}, {0.8f}, {0.4f}, 1e-6},
      {"VCA Linear below 0 V is silent", Kind::kVca, {{"Response Curve", "2"}, {"Volume", "-3"}}, {0.8f}, {0.0f}, 0},
      {"Pan defaults: 0.070711 per side", Kind::kPan, {}, {1.0f}, {0.070711f, 0.070711f}, 1e-4},
      {"Pan equal intensity", Kind::kPan, {{"Fade Law", "0"}}, {1.0f}, {0.05f, 0.05f}, 1e-4},
      {"Pan square root", Kind::kPan, {{"Fade Law", "2"}, {"Volume", "10"}}, {1.0f}, {root_half, root_half}, 1e-4},
      {"Pan -5 V is all left", Kind::kPan, {{"Pan", "-5"}, {"Volume", "10"}}, {0.5f}, {0.5f, 0.0f}, 1e-5},
      {"Pan beyond +5 V is all right", Kind::kPan, {{"Pan", "7"}, {"Volume", "10"}}, {0.5f}, {0.0f, 0.5f}, 1e-5},
      {"Pan 2.5 V equal intensity", Kind::kPan, {{"Pan", "2.5"}, {"Fade Law", "0"}, {"Volume", "10"}}, {1.0f},
       {0.25f, 0.75f}, 1e-5},
      {"Pan volume 0 V is silent", Kind::kPan, {{"Volume", "0"}}, {1.0f}, {0.0f, 0.0f}, 0},
      {"X-Mix +5 V gives A alone", Kind::kXMix, {{"Mix", "5"}}, {0.3f, 0.6f}, {0.3f}, 1e-6},
      {"X-Mix -5 V gives B alone", Kind::kXMix, {{"Mix", "-5"}}, {0.3f, 0.6f}, {0.6f}, 1e-6},
      {"X-Mix centre, equal power", Kind::kXMix, {}, {0.3f, 0.6f}, {0.9f * root_half}, 1e-4},
      {"X-Mix centre, equal intensity", Kind::kXMix, {{"Fade Law", "0"}}, {0.3f, 0.6f}, {0.45f}, 1e-6},
  };
  for (const LevelCase& c : cases) {
    // Both variants must meet the same expected value, so a row's tolerance has to cover the less
    // exact of the two.
    for (bool controls_stream : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (controls_stream ? ", controls streaming" : ", controls fixed"));
      const std::vector<float> got = Play(c, controls_stream);
      // Stops the test before the loop below could read past the end of `expected`.
      ASSERT_EQ(got.size(), c.expected.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        // The relative part vanishes when 0 is expected; the added 1e-9 then is the whole margin.
        EXPECT_NEAR(got[i], c.expected[i], std::fabs(c.expected[i]) * c.tolerance + 1e-9) << "output " << i;
      }
    }
  }
}

// --- Holding and sleep ---

TEST(LevelModules, ConstantInputsAreHeldAndTheModulesSleep) {
  EngineBench bench;
  auto& vca = bench.Add<ug_vca>();
  auto& pan = bench.Add<ug_pan>();
  auto& mix = bench.Add<ug_cross_fade>();
  // Constant feeds, unlike `FeedSignal`, let the modules see inputs that hold. "Input B" is not
  // fed and gets its default, which adds nothing to the mix: the expected output is 0.5 * 0.70711
  // from "Input A" alone.
  bench.FeedConstant(vca, "Signal", 0.5f);
  bench.FeedConstant(pan, "Input", 0.5f);
  bench.FeedConstant(mix, "Input A", 0.5f);
  for (ug_base* module : {static_cast<ug_base*>(&vca), static_cast<ug_base*>(&pan), static_cast<ug_base*>(&mix)}) {
    signal_test::FixInputs(bench, *module);
  }
  AudioProbe& vca_out = bench.Capture(vca, "Output");
  AudioProbe& left = bench.Capture(pan, "Left Out");
  AudioProbe& mix_out = bench.Capture(mix, "Signal Out");
  bench.Run(1024);
  EXPECT_NEAR(vca_out.GetSamples().back(), 0.26259f, 1e-5);
  EXPECT_NEAR(left.GetSamples().back(), 0.5f * 0.070711f, 1e-5);
  EXPECT_NEAR(mix_out.GetSamples().back(), 0.5f * std::sqrt(0.5f), 1e-5);
  // Accepts any state but running, since what matters here is that the outputs no longer claim to
  // stream.
  for (const AudioProbe* probe : {&vca_out, &left, &mix_out}) EXPECT_NE(probe->GetStates().back().state, ST_RUN);
  for (const ug_base* module : {static_cast<ug_base*>(&vca), static_cast<ug_base*>(&pan), static_cast<ug_base*>(&mix)}) {
    EXPECT_TRUE(module->IsSuspended());
  }
}

TEST(LevelModules, AVcaAtDecibelZeroHoldsTheFirstSampleScaledAndSleepsWhileTheSignalStreams) {
  EngineBench bench;
  auto& vca = bench.Add<ug_vca>();
  // The signal climbs from 0.5 at sample 0 to 1.523 at sample 1023, so a held output can be told
  // from one that follows.
  bench.FeedSignal(vca, "Signal", [](sample_clock t) { return 0.5f + 0.001f * static_cast<float>(t); });
  signal_test::FixInputs(bench, vca, {{"Response Curve", "0"}, {"Volume", "0"}});
  AudioProbe& out = bench.Capture(vca, "Output");
  bench.Run(1024);
  // Half of 1e-7, from the very first sample. Had the module kept computing, the last value would
  // be about three times as large. Note that 10 dB per volt would give 1e-5 at 0 V; the gain
  // expected here is 1e-7.
  EXPECT_FLOAT_EQ(out.GetSamples().back(), 0.5f * 1e-7f);
  EXPECT_EQ(out.GetStates().back().state, ST_STATIC);  // from streaming to held
  EXPECT_TRUE(vca.IsSuspended());
}

// Silenced by its volume, a module holds its output while the signal streams on. A NaN or
// infinity on the signal then (a filter's state before its settle check resets it) is not held
// for good: the module is silent, and holds 0 until the volume moves, whatever comes after.
TEST(LevelModules, AModuleSilencedByItsVolumeHoldsNoNanOfItsSignal) {
  struct SilentCase {
    const char* name;
    Kind kind;
    Values values;
  };
  // Each curve is brought to silence by its own volume: 0 V for Decibel and Linear, -1 V for
  // Exponential. X-Mix is absent as it has no volume control.
  const SilentCase cases[] = {
      {"VCA, Decibel", Kind::kVca, {{"Response Curve", "0"}, {"Volume", "0"}}},
      {"VCA, Exponential", Kind::kVca, {{"Response Curve", "1"}, {"Volume", "-1"}}},
      {"VCA, Linear", Kind::kVca, {{"Response Curve", "2"}, {"Volume", "0"}}},
      {"Pan", Kind::kPan, {{"Volume", "0"}}},
  };
  for (const SilentCase& c : cases) {
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(bad));
      EngineBench bench;
      ug_base& module = c.kind == Kind::kVca ? static_cast<ug_base&>(bench.Add<ug_vca>()) : bench.Add<ug_pan>();
      const Layout& layout = LayoutOf(c.kind);
      // The bad value lasts through sample 1999, then the signal turns ordinary. The run goes on
      // for 2096 samples more, so the final sample is read well after the recovery.
      bench.FeedSignal(module, layout.inputs[0], [bad](sample_clock t) { return t < 2000 ? bad : 0.5f; });
      signal_test::FixInputs(bench, module, c.values);
      std::vector<AudioProbe*> probes;
      for (const char* output : layout.outputs) probes.push_back(&bench.Capture(module, output));
      bench.Run(4096);
      for (const AudioProbe* probe : probes) {
        // A NaN equals nothing, not even itself, so a held NaN fails this comparison just as a
        // held infinity does.
        EXPECT_EQ(std::fabs(probe->GetSamples().back()), 0.0f);
        EXPECT_EQ(probe->GetStates().back().state, ST_STATIC);
      }
      EXPECT_TRUE(module.IsSuspended());
    }
  }
}

// The gain is that of the curve now chosen, though the volume did not change.
TEST(LevelModules, AVcaFollowsAChangeOfCurveAtAConstantVolume) {
  EngineBench bench;
  auto& vca = bench.Add<ug_vca>();
  auto& curve = bench.Add<ListFeed>(static_cast<short>(ug_vca::kExponential));
  bench.Connect(curve, 0, vca, "Response Curve");
  // With a steady 1.0 on the input, the output is the gain itself.
  bench.FeedSignal(vca, "Signal", [](sample_clock) { return 1.0f; });
  signal_test::FixInputs(bench, vca);
  AudioProbe& out = bench.Capture(vca, "Output");
  bench.Start();
  // Scheduled after `Start` and before `Run`, so that the change falls inside the run at exactly
  // sample 500.
  curve.SetAt(500, ug_vca::kDecibel);
  bench.Run(1000);
  // Sample 499 is the last on the exponential curve and 500 the first on the decibel one, both at
  // the default 8 V. The gain steps from 0.52517 to 0.1 with no ramp between them.
  EXPECT_NEAR(out.GetSamples()[499], 0.52517f, 1e-5);
  EXPECT_NEAR(out.GetSamples()[500], 0.1f, 1e-6);
}

TEST(LevelModules, APanFollowsAChangeOfFadeLaw) {
  EngineBench bench;
  auto& pan = bench.Add<ug_pan>();
  auto& law = bench.Add<ListFeed>(static_cast<short>(ug_pan::kEqualPower));
  bench.Connect(law, 0, pan, "Fade Law");
  bench.FeedSignal(pan, "Input", [](sample_clock) { return 1.0f; });
  // 10 V makes the volume gain 1, which leaves the centre gain of the fade law alone on the
  // output: 0.70711 before the change, 0.5 from sample 300 on.
  signal_test::FixInputs(bench, pan, {{"Volume", "10"}});
  AudioProbe& left = bench.Capture(pan, "Left Out");
  bench.Start();
  law.SetAt(300, ug_pan::kEqualIntensity);
  bench.Run(600);
  EXPECT_NEAR(left.GetSamples()[299], std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(left.GetSamples()[300], 0.5f, 1e-6);
}

}  // namespace
