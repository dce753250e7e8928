// The engine halves of "Patch Parameter - Voltage" and "Patch Parameter - List", made by their
// document halves and run on the engine test bench: ramps and steps, controller values over the
// bounds, texts and normalised values, program changes with and without "Ignore Program
// Change", values that are not finite, voice clones; and the list rules they share.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "modules/ui/list_choice.h"
#include "modules/ui/ug_param_enum_in.h"
#include "modules/ui/ug_param_float_in.h"
#include "modules/ui/ui_param_enum_in.h"
#include "modules/ui/ui_param_float_in.h"
#include "panel_patch.h"
#include "ramp_samples.h"

namespace panel_test {
namespace {

// NaN is unequal to itself, so the tests check what stayed unchanged and do not look for NaN in a
// result.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A voltage patch whose output is recorded. Settings made before Build come to the engine with the
// build; those made after it must reach a running one. Build must come before Run, which reads the
// probe.
struct Voltage : PanelPatch<ui_param_float_in> {
  explicit Voltage(float sample_rate = 44100.0f)
      : PanelPatch("Patch Parameter - Voltage", {.sample_rate = sample_rate}) {}
  // The engine half, probed on "Signal Out".
  ug_param_float_in& Build() {
    engine = &BuildEngine<ug_param_float_in>();
    out = &bench.Capture(*engine, "Signal Out");
    return *engine;
  }
  // The samples go back to the start of the first run, so an index is a position on the bench's
  // clock: after runs of 500 and 200, sample 500 is the first of the second run.
  const std::vector<float>& Run(std::int64_t samples) {
    bench.Run(samples);
    return out->GetSamples();
  }
  ug_param_float_in* engine = nullptr;
  // Null until Build.
  engine_test::AudioProbe* out = nullptr;
};

// The choice is lowest + normalised * (highest - lowest), rounded and held: 0.74 over 0 to 2 is
// 1.48, so 1; 0.5 over -1 to 15 is -1 + 8 = 7; 0.25 over 5 to 1 is 5 - 1 = 4. 40000 lies inside
// its bounds but not in 16 bits, hence 32767.
TEST(ListChoiceTest, NormalisedValuesPickTheNearestValueInsideTheBounds) {
  const struct {
    int lowest, highest;
    float normalised;
    short choice;
  } cases[] = {
      {0, 2, 0.74f, 1},     {0, 6, 0.5f, 3},    {-1, 15, 0.5f, 7},       {0, 6, 1.7f, 6},
      {0, 6, -3.0f, 0},     {5, 1, 0.25f, 4},   {-40000, 40000, 1.0f, 32767},
      {0, 6, kNaN, 9},      {0, 6, kInfinity, 9},  // not finite: the choice stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lowest) + ".." + std::to_string(c.highest) + " at " + std::to_string(c.normalised));
    ListChoice choice;
    // Set before the bounds and outside most of them: SetBounds does not move a choice, so a 9
    // that survives shows that a value which is not finite was refused.
    choice.Set(9);
    choice.SetBounds(c.lowest, c.highest);
    choice.SetNormalised(c.normalised);
    EXPECT_EQ(choice.Get(), c.choice);
    EXPECT_EQ(choice.PlugVariable(), c.choice);
  }
}

TEST(ListChoiceTest, ValuesAreHeldToSixteenBitsAndEqualBoundsAreAtZero) {
  ListChoice choice;
  EXPECT_EQ(choice.GetBounds().lowest, 0);
  EXPECT_EQ(choice.GetBounds().highest, 0);
  EXPECT_EQ(choice.GetNormalised(), 0.0f) << "bounds 0 and 0";
  // Set answers whether the choice changed. Wrapped to 16 bits, 70000 would be 4464; it is held at
  // 32767, so setting 32767 next changes nothing and gives false.
  EXPECT_TRUE(choice.Set(70000));
  EXPECT_EQ(choice.Get(), 32767) << "held, not wrapped";
  EXPECT_FALSE(choice.Set(32767));
  EXPECT_TRUE(choice.Set(-70000));
  EXPECT_EQ(choice.GetText(), "-32768");
  choice.SetBounds(3, 3);
  choice.Set(3);
  EXPECT_EQ(choice.GetNormalised(), 0.0f);
  // The choice of 3 stays while the bounds change, giving 3 / 4; 8 then gives 8 / 4 = 2.
  choice.SetBounds(0, 4);
  EXPECT_EQ(choice.GetNormalised(), 0.75f);
  choice.Set(8);
  EXPECT_EQ(choice.GetNormalised(), 2.0f) << "not clamped";
}

TEST(VoltageEngineTest, AControllerValueRampsOverAThirtySecondOfASecond) {
  // The ramp is the rate divided by 32 in whole samples: 44100 / 32 = 1378.125 gives 1378, and
  // 48000 / 32 gives 1500.
  const struct {
    float rate;
    std::int64_t ramp;
  } cases[] = {{44100.0f, 1378}, {48000.0f, 1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    Voltage patch(c.rate);
    ug_param_float_in& engine = patch.Build();
    patch.Run(1000);
    patch.SendNormalisedAt(engine, 1000, 0.5f);
    // The 200 extra samples lie past the end of the ramp, so back() shows the value it settles on.
    const std::vector<float>& out = patch.Run(c.ramp + 200);
    EXPECT_EQ(out[999], 0.0f);
    EXPECT_EQ(RampSamples(out, 1000, 0.5f), c.ramp);
    EXPECT_EQ(out.back(), 0.5f);
    EXPECT_EQ(engine.GetValueText(), "5.000");
    // Comes before the count of refreshes on purpose: a value that changes nothing must add no
    // second report.
    EXPECT_FALSE(engine.SetValueNormalised(0.5f)) << "the same value again";
    EXPECT_EQ(patch.bench.GetApplication().refreshes.size(), 1u) << "one report to the panel";
  }
}

TEST(VoltageEngineTest, ControllerValuesSpanTheBoundsTheDocumentGave) {
  // The engine's value is a tenth of the volts: 0.25 over -5 to 5 is -2.5 volts, so -0.25, with
  // the text still in volts. Over 10 to 0 it is 10 - 2.5 = 7.5.
  const struct {
    const char* lo;
    const char* hi;
    float normalised;
    float value;
    const char* text;
  } cases[] = {{"0", "10", 0.5f, 0.5f, "5.000"}, {"-5", "5", 0.25f, -0.25f, "-2.500"}, {"10", "0", 0.25f, 0.75f, "7.500"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lo) + ".." + c.hi);
    Voltage patch;
    patch.Set("Lo Value", c.lo);
    patch.Set("Hi Value", c.hi);
    ug_param_float_in& engine = patch.Build();
    patch.Run(64);
    EXPECT_TRUE(engine.SetValueNormalised(c.normalised));
    EXPECT_EQ(engine.GetValue(), c.value);
    EXPECT_EQ(engine.GetValueText(), c.text);
    EXPECT_FLOAT_EQ(engine.GetValueNormalised(), c.normalised);
  }
}

// The engine does not hold 12 volts over 0 to 10 at the top and answers 1.2, whereas the
// document's GetValueNormalised answers 1.0 for the same value. Below the range both answer 0.
TEST(VoltageEngineTest, StoredValuesOutsideTheBoundsGiveNormalisedValuesHeldBelowOnly) {
  const struct {
    double volts;
    float normalised;
  } cases[] = {{12.0, 1.2f}, {-1.0, 0.0f}, {2.5, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volts);
    Voltage patch;
    patch.panel->SetPatchFloatValue(-1, c.volts);
    ug_param_float_in& engine = patch.Build();
    patch.Run(16);
    EXPECT_FLOAT_EQ(engine.GetValueNormalised(), c.normalised);
  }
  Voltage empty;
  // Both bounds are now 0, so 3 volts must give 0 and not a division by zero.
  empty.Set("Hi Value", "0");
  empty.panel->SetPatchFloatValue(-1, 3.0);
  empty.Build();
  empty.Run(16);
  EXPECT_EQ(empty.engine->GetValueNormalised(), 0.0f) << "an empty range";
}

TEST(VoltageEngineTest, APanelChangeRampsAndAProgramChangeStepsUnlessIgnored) {
  for (const char* ignore : {"0", "1"}) {
    SCOPED_TRACE(std::string("Ignore Program Change ") + ignore);
    Voltage patch;
    patch.Set("Ignore Program Change", ignore);
    patch.panel->SetPatchFloatValue(0, 2.5);
    patch.panel->SetPatchFloatValue(1, 7.5);
    ug_param_float_in& engine = patch.Build();
    EXPECT_EQ(engine.GetIgnoreProgramChange(), ignore[0] == '1');
    patch.Run(500);
    patch.SendProgramChangeAt(engine, 500, 1);
    // A copy and not a reference, since the variable is assigned the longer recording further
    // down.
    std::vector<float> out = patch.Run(200);
    EXPECT_EQ(out[0], 0.25f) << "no ramp at the start";
    EXPECT_EQ(out[499], 0.25f);
    // Program 1 holds 7.5 volts, which is 0.75 on the output. When the change is ignored, program
    // 0's 0.25 stays.
    const float switched = ignore[0] == '1' ? 0.25f : 0.75f;
    EXPECT_EQ(out[500], switched) << "a program change never ramps";
    patch.panel->SetPatchFloatValue(-1, 5.0);
    out = patch.Run(2000);
    // The panel's change starts at 500 + 200 = 700. The ramp takes 1378 samples whether it climbs
    // from 0.25 or falls from 0.75, and the ignore setting does not stop it.
    EXPECT_EQ(RampSamples(out, 700, 0.5f), 1378) << "the panel's change";
  }
}

TEST(VoltageEngineTest, TheIgnoreSettingReachesARunningEngine) {
  Voltage patch;
  patch.panel->SetPatchFloatValue(1, 7.5);
  ug_param_float_in& engine = patch.Build();
  patch.Run(64);
  // Set after program 1 was given its 7.5 volts and the engine has started. If the engine missed
  // the setting, the program change would put 0.75 on the output.
  patch.Set("Ignore Program Change", "1");
  EXPECT_TRUE(engine.GetIgnoreProgramChange());
  patch.SendProgramChangeAt(engine, 64, 1);
  EXPECT_EQ(patch.Run(64).back(), 0.0f) << "not the stale value of program 1";
}

TEST(VoltageEngineTest, AValueThatIsNotFiniteLeavesTheOutputWhereItWas) {
  Voltage patch;
  patch.panel->SetPatchFloatValue(-1, 2.5);
  ug_param_float_in& engine = patch.Build();
  patch.Run(64);
  // Too large even for a double, whereas the next text fits a double but exceeds the largest
  // float, about 3.4e38. Both must be turned away.
  patch.panel->SetPatchValueText(-1, "1e999");
  patch.panel->SetPatchValueText(-1, "1e39");  // a double, too large for a float
  // Longer than a ramp of 1378 samples, so a ramp begun by either text would show up in the
  // recording.
  patch.Run(2000);
  engine.SetBounds(0.0f, kInfinity);
  EXPECT_FALSE(engine.SetValueNormalised(0.5f));
  // The bounds are made finite again, so that the refusal below can only be due to the NaN.
  engine.SetBounds(0.0f, 10.0f);
  EXPECT_FALSE(engine.SetValueNormalised(kNaN));
  const std::vector<float>& out = patch.Run(64);
  for (const float sample : out) ASSERT_EQ(sample, 0.25f);
  EXPECT_EQ(engine.GetValueText(), "2.500");
}

TEST(VoltageEngineTest, VoiceClonesTakeTheirModelsSettings) {
  Voltage patch;
  patch.Set("Lo Value", "-2");
  patch.Set("Hi Value", "3");
  patch.Set("Ignore Program Change", "1");
  patch.panel->SetMidiController(11);
  patch.panel->SetMidiNrpn(300);
  ug_param_float_in& engine = patch.Build();
  // The clone is read without being run, so the settings must come with Clone itself and not from
  // later events.
  const std::unique_ptr<ug_base> made = engine.Clone();
  const auto& clone = dynamic_cast<const ug_param_float_in&>(*made);
  EXPECT_EQ(clone.GetBounds().lo, -2.0f);
  EXPECT_EQ(clone.GetBounds().hi, 3.0f);
  EXPECT_EQ(clone.GetControllerId(), 11);
  EXPECT_EQ(clone.GetNrpn(), 300);
  EXPECT_TRUE(clone.GetIgnoreProgramChange());
}

// "Patch Parameter - List" connected to an input of another module, its engine half on the
// bench.
struct List : PanelPatch<ui_param_enum_in> {
  List() : PanelPatch("Patch Parameter - List") {}
  // Choice goes to the input of a new module of the type.
  void Feed(const char* type, const char* input) {
    // Call it before BuildEngine, so that the engine is built with the bounds of the connected
    // input. A failed ASSERT leaves Feed only, and the test goes on.
    auto& target = dynamic_cast<CUG&>(container->AddObject(CDocOb::CreateByName(type)));
    ASSERT_NE(panel->GetPlug("Choice")->ConnectTo(target.GetPlug(input)), nullptr);
  }
};

TEST(ListEngineTest, ControllerValuesPickFromTheListChoiceFeeds) {
  // The way back uses the same bounds: item 3 of 0 to 6 is 3 / 6, and 7 of -1 to 15 is (7 + 1) /
  // 16, both 0.5.
  const struct {
    const char* type;
    const char* input;
    float normalised;
    short choice;
    float back;
  } cases[] = {
      {"Oscillator", "Waveform", 0.5f, 3, 0.5f},
      {"Slider", "Channel", 0.5f, 7, 0.5f},  // -1 to 15
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.input);
    List patch;
    patch.Feed(c.type, c.input);
    auto& engine = patch.BuildEngine<ug_param_enum_in>();
    patch.bench.Run(64);
    EXPECT_TRUE(engine.SetValueNormalised(c.normalised));
    EXPECT_EQ(engine.GetChoice(), c.choice);
    // The engine's text is the number of the item; names are the document's matter.
    EXPECT_EQ(engine.GetValueText(), std::to_string(c.choice));
    EXPECT_FLOAT_EQ(engine.GetValueNormalised(), c.back);
    EXPECT_FALSE(engine.SetValueNormalised(c.normalised));
  }
}

TEST(ListEngineTest, EqualBoundsGiveNormalisedZero) {
  List patch;
  auto& engine = patch.BuildEngine<ug_param_enum_in>();
  patch.bench.Run(64);
  EXPECT_EQ(engine.GetBounds().lowest, 0) << "unconnected: no list";
  EXPECT_EQ(engine.GetValueNormalised(), 0.0f);
  engine.SetBounds(3, 3);
  // With bounds 3 and 3 any place picks 3. It answers true because the choice was 0 before.
  EXPECT_TRUE(engine.SetValueNormalised(0.9f));
  EXPECT_EQ(engine.GetChoice(), 3);
  EXPECT_EQ(engine.GetValueNormalised(), 0.0f);
}

TEST(ListEngineTest, ProgramChangesLoadTheStoredChoiceUnlessIgnored) {
  for (const char* ignore : {"0", "1"}) {
    SCOPED_TRACE(std::string("Ignore Program Change ") + ignore);
    List patch;
    patch.Set("Ignore Program Change", ignore);
    // The list is unconnected, so its bounds are 0 and 0, yet the stored 2 is loaded as it is:
    // stored choices are held to 16 bits and not to the list.
    patch.panel->SetPatchIntValue(0, 2);
    patch.panel->SetPatchIntValue(1, 70000);
    auto& engine = patch.BuildEngine<ug_param_enum_in>();
    patch.bench.Run(64);
    EXPECT_EQ(engine.GetChoice(), 2);
    patch.SendProgramChangeAt(engine, 64, 1);
    patch.bench.Run(64);
    EXPECT_EQ(engine.GetChoice(), ignore[0] == '1' ? 2 : 32767) << "a value past 16 bits is held";
  }
}

TEST(ListEngineTest, VoiceClonesTakeTheirModelsSettings) {
  List patch;
  patch.Feed("Oscillator", "Waveform");
  patch.Set("Ignore Program Change", "1");
  patch.panel->SetMidiController(12);
  auto& engine = patch.BuildEngine<ug_param_enum_in>();
  const std::unique_ptr<ug_base> made = engine.Clone();
  const auto& clone = dynamic_cast<const ug_param_enum_in&>(*made);
  EXPECT_EQ(clone.GetBounds().highest, 6);
  EXPECT_EQ(clone.GetControllerId(), 12);
  EXPECT_TRUE(clone.GetIgnoreProgramChange());
}

}  // namespace
}  // namespace panel_test
