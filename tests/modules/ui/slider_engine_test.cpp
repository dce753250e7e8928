// "Slider"'s engine half, made by its document half and run on the engine test bench: ramps by
// appearance, the panel's, the project's and controllers' values (snapped for buttons),
// controller values and their report back to the panel, program changes, the normalised value,
// and sleeping between changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ov_audio_master.h"
#include "ramp_samples.h"
#include "slider_patch.h"

namespace slider_test {
namespace {

using panel_test::RampSamples;

struct RampCase {
  const char* appearance;
  float sample_rate;
  std::int64_t ramp;
  float reached;  // of the controller's 0.5: 5 V, or the button's end
};

TEST(SliderEngineTest, ControllerValueRampsByAppearance) {
  const RampCase cases[] = {
      {"1", 44100.0f, 1378, 0.5f},  // Vert Slider: a 32nd of a second
      {"3", 44100.0f, 1378, 0.5f},  // Knob
      {"4", 44100.0f, 4, 1.0f},     // Button: a tie goes to "Hi Value"
      {"5", 44100.0f, 4, 1.0f},     // Button (toggle)
      {"6", 44100.0f, 4, 1.0f},     // Plain Button
      {"7", 44100.0f, 1378, 0.5f},  // Small Knob
      {"8", 44100.0f, 1378, 1.0f},  // the small buttons ramp like sliders
      {"9", 44100.0f, 1378, 1.0f},
      {"1", 48000.0f, 1500, 0.5f},
  };
  for (const RampCase& c : cases) {
    SCOPED_TRACE(std::string("appearance ") + c.appearance + " at " + std::to_string(c.sample_rate));
    SliderPatch patch({.sample_rate = c.sample_rate});
    patch.Set("Appearance", c.appearance);
    patch.BuildEngine();
    patch.Run(1000);
    patch.SendNormalisedAt(1000, 0.5f);
    const std::vector<float>& out = patch.Run(1000 + c.ramp + 200);
    EXPECT_EQ(out[999], 0.0f);
    EXPECT_NE(out[1000], 0.0f) << "the ramp starts at the controller's time";
    EXPECT_EQ(RampSamples(out, 1000, c.reached), c.ramp);
    EXPECT_EQ(out.back(), c.reached) << "held there";
  }
}

struct PanelCase {
  const char* appearance;
  double stored;  // volts, set on the panel
  float output;   // 1.0 = 10 V
  std::int64_t ramp;
};

TEST(SliderEngineTest, PanelValueReachesTheOutputSnappedForButtons) {
  const PanelCase cases[] = {
      {"1", 2.5, 0.25f, 1378},
      {"7", 4.9, 0.49f, 1378},  // Small Knob: not snapped
      {"4", 5.0, 1.0f, 4},      // a tie goes to "Hi Value"
      {"9", 5.1, 1.0f, 1378},
      {"5", 4.9, 0.0f, -1},     // snapped to "Lo Value": the output stays
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(std::string("appearance ") + c.appearance + ", " + std::to_string(c.stored) + " V");
    SliderPatch patch;
    patch.Set("Appearance", c.appearance);
    patch.BuildEngine();
    patch.Run(256);
    patch.slider->SetPatchFloatValue(-1, c.stored);
    const std::vector<float>& out = patch.Run(2000);
    EXPECT_EQ(RampSamples(out, 256, c.output), c.ramp);
    EXPECT_FLOAT_EQ(out.back(), c.output);
  }
}

struct ButtonCase {
  const char* appearance;
  double stored;     // volts, an in-between value of the project
  float start;       // the output from the first sample on (1.0 = 10 V)
  float normalised;  // then a host or MIDI controller value
  float end;
};

// A button plays the end it shows whatever gives it a value in between: the stored value from
// the first block on, a host or controller value as it arrives.
TEST(SliderEngineTest, ButtonsPlayTheNearerEndOfEveryValue) {
  const ButtonCase cases[] = {
      {"4", 9.43, 1.0f, 0.3f, 0.0f},
      {"5", 0.3, 0.0f, 0.943f, 1.0f},
      {"9", 5.7, 1.0f, 0.5f, 1.0f},  // a tie goes to "Hi Value"
      {"7", 9.43, 0.943f, 0.3f, 0.3f},  // Small Knob: not snapped
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(std::string("appearance ") + c.appearance + " at " + std::to_string(c.stored));
    SliderPatch patch;
    patch.Set("Appearance", c.appearance);
    patch.slider->SetPatchFloatValue(-1, c.stored);
    ug_slider& engine = patch.BuildEngine();
    patch.Run(128);
    EXPECT_FLOAT_EQ(patch.out->GetSamples().front(), c.start);
    EXPECT_FLOAT_EQ(patch.out->GetSamples().back(), c.start);
    patch.SendNormalisedAt(128, c.normalised);
    const std::vector<float>& out = patch.Run(2000);
    EXPECT_FLOAT_EQ(out.back(), c.end);
    EXPECT_EQ(engine.GetValueText(), ControlRamp::TextOf(c.end));
    patch.RunRefreshes();
    EXPECT_FLOAT_EQ(patch.slider->GetValueNormalised(), c.end) << "and so do the panel and the host";
  }
}

TEST(SliderEngineTest, StartsAtTheLiveValueAndStepsOnProgramChange) {
  SliderPatch patch;
  patch.slider->SetPatchFloatValue(0, 2.0);
  patch.slider->SetPatchFloatValue(1, 8.0);
  patch.BuildEngine();
  patch.Run(500);
  patch.SendProgramChangeAt(500, 1);
  const std::vector<float>& out = patch.Run(200);
  EXPECT_EQ(out[0], 0.2f) << "no ramp at the start";
  EXPECT_EQ(out[499], 0.2f);
  EXPECT_EQ(out[500], 0.8f) << "a program change never ramps";
  EXPECT_EQ(out.back(), 0.8f);
}

TEST(SliderEngineTest, SameNormalisedValueChangesNothingTheSecondTime) {
  SliderPatch patch;
  ug_slider& engine = patch.BuildEngine();
  patch.Run(64);
  EXPECT_TRUE(engine.SetValueNormalised(0.5f));
  EXPECT_FALSE(engine.SetValueNormalised(0.5f));
  EXPECT_EQ(patch.bench.GetApplication().refreshes.size(), 1u) << "one report to the panel";
  EXPECT_TRUE(engine.SetValueNormalised(0.75f));
}

TEST(SliderEngineTest, ControllerValueIsReportedToThePanelAsTheEngines) {
  SliderPatch patch;
  patch.Set("Lo Value", "-10");
  patch.Set("Hi Value", "10");
  patch.BuildEngine();
  patch.Run(64);
  RecordingListener listener;
  static_cast<generic_parameter&>(*patch.slider).AddListener(&listener);
  patch.SendNormalisedAt(64, 0.75f);
  patch.Run(64);
  EXPECT_EQ(patch.engine->GetValueText(), "5.000");
  patch.RunRefreshes();
  EXPECT_EQ(patch.slider->GetPatchFloatValue(-1), 5.0);
  EXPECT_EQ(listener.notices, (std::vector<std::pair<int, std::intptr_t>>{{31, 1}})) << "marked as the engine's";
  static_cast<generic_parameter&>(*patch.slider).RemoveListener(&listener);
}

struct NormalisedCase {
  const char* lo;
  const char* hi;
  double stored;
  float normalised;
};

TEST(SliderEngineTest, NormalisedValueIsClampedBelowOnly) {
  const NormalisedCase cases[] = {
      {"2", "4", 3.0, 0.5f},
      {"2", "4", 1.0, 0.0f},  // below "Lo Value"
      {"2", "4", 6.0, 2.0f},  // above "Hi Value": more than 1
      {"4", "2", 3.5, 0.25f}, // an inverted range
      {"5", "5", 5.0, 0.0f},  // an empty range has no position
  };
  for (const NormalisedCase& c : cases) {
    SCOPED_TRACE(std::string(c.lo) + ".." + c.hi + " at " + std::to_string(c.stored));
    SliderPatch patch;
    patch.Set("Lo Value", c.lo);
    patch.Set("Hi Value", c.hi);
    patch.slider->SetPatchFloatValue(-1, c.stored);
    ug_slider& engine = patch.BuildEngine();
    patch.Run(16);
    EXPECT_FLOAT_EQ(engine.GetValueNormalised(), c.normalised);
  }
}

TEST(SliderEngineTest, AValueThatIsNotFiniteLeavesTheOutputWhereItWas) {
  SliderPatch patch;
  patch.Set("Hi Value", "1e39");  // a double, too large for a float
  patch.slider->SetPatchFloatValue(-1, 2.5);
  ug_slider& engine = patch.BuildEngine();
  patch.Run(64);
  patch.slider->SetPatchValueText(-1, "1e999");
  EXPECT_FALSE(engine.SetValueNormalised(0.5f));
  const std::vector<float>& out = patch.Run(2000);
  for (const float sample : out) ASSERT_EQ(sample, 0.25f);
  EXPECT_EQ(engine.GetValueText(), "2.500");
}

TEST(SliderEngineTest, SleepsAfterARampAndWakesForTheNext) {
  SliderPatch patch;
  ug_slider& engine = patch.BuildEngine();
  patch.Run(64);
  patch.SendNormalisedAt(64, 0.5f);
  patch.Run(3000);
  EXPECT_TRUE(engine.IsSuspended()) << "nothing to do once the ramp is held";
  const sample_clock second = patch.bench.Now() + 10;
  patch.SendNormalisedAt(second, 0.25f);
  const std::vector<float>& out = patch.Run(3000);
  EXPECT_EQ(RampSamples(out, static_cast<std::size_t>(second), 0.25f), 1378);
  EXPECT_EQ(out.back(), 0.25f);
  using State = engine_test::AudioProbe::StateChange;
  const std::vector<State>& states = patch.out->GetStates();
  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[0], (State{64, ST_RUN}));
  EXPECT_EQ(states[1], (State{64 + 1377, ST_STOP}));
  EXPECT_EQ(states[2], (State{second, ST_RUN}));
  EXPECT_EQ(states[3], (State{second + 1377, ST_STOP}));
}

}  // namespace
}  // namespace slider_test
