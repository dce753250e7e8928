// "Patch Parameter - Level Out"'s engine half on the engine test bench: the period of each rate,
// the six responses and what each report publishes, the timer that stops once a static input has
// settled and starts again when it changes, and samples that are not finite. Also the three
// patch parameter types as the registry makes them, and their engine plugs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "modules/ui/ug_param_enum_in.h"
#include "modules/ui/ug_param_float_in.h"
#include "modules/ui/ug_param_float_out.h"
#include "modules/ui/ui_param_enum_in.h"
#include "modules/ui/ui_param_float_in.h"
#include "modules/ui/ui_param_float_out.h"
#include "panel_patch.h"
#include "registry/module_registry.h"
#include "support/declared_plugs.h"

namespace panel_test {
namespace {

using engine_test::PlugRow;

TEST(PatchParameterTypes, EachRowMakesItsTwoHalves) {
  const struct {
    const char* type;
    bool (*document)(const CDocOb*);
    bool (*engine)(const ug_base*);
    std::int32_t name_id;
    bool never_sleeps;
  } cases[] = {
      {"Patch Parameter - Voltage", [](const CDocOb* d) { return dynamic_cast<const ui_param_float_in*>(d) != nullptr; },
       [](const ug_base* e) { return dynamic_cast<const ug_param_float_in*>(e) != nullptr; }, 32831, true},
      {"Patch Parameter - List", [](const CDocOb* d) { return dynamic_cast<const ui_param_enum_in*>(d) != nullptr; },
       [](const ug_base* e) { return dynamic_cast<const ug_param_enum_in*>(e) != nullptr; }, 32836, true},
      {"Patch Parameter - Level Out", [](const CDocOb* d) { return dynamic_cast<const ui_param_float_out*>(d) != nullptr; },
       [](const ug_base* e) { return dynamic_cast<const ug_param_float_out*>(e) != nullptr; }, 32833, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Module_Info* type = ModuleRegistry::Instance().GetModuleInfo(c.type);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetFlags(), 0x100);
    EXPECT_EQ(type->GetLegacyTypeId(), -1);
    EXPECT_EQ(type->GetNameStringId(), c.name_id);
    EXPECT_EQ(type->GetGroupStringId(), 32829);
    const std::unique_ptr<CDocOb> document = CDocOb::CreateByName(c.type);
    EXPECT_TRUE(c.document(document.get()));
    const std::unique_ptr<ug_base> engine = type->CreateEngineObject();
    EXPECT_TRUE(c.engine(engine.get()));
    EXPECT_EQ(engine->HasFlag(ug_flags::kNeverSleeps), c.never_sleeps);
  }
}

TEST(PatchParameterTypes, EngineHalvesDeclareTheirPlugs) {
  const PlugRow midi_in{"MIDI In", DR_IN, PT_MIDI, "0", "", 0x100, ""};
  const PlugRow midi_out{"MIDI Out", DR_OUT, PT_MIDI, "", "", 0x100, ""};
  ug_param_float_in voltage;
  engine_test::ExpectDeclarations(voltage, {{"Signal Out", DR_OUT, PT_AUDIO, "", "", 0, ""}, midi_in, midi_out});
  ug_param_enum_in list;
  engine_test::ExpectDeclarations(
      list, {{"Choice", DR_OUT, PT_ENUM, "", "", 0, "Connect this to any input needing a list of values"}, midi_in, midi_out});
  ug_param_float_out level;
  engine_test::ExpectDeclarations(
      level, {{"Signal in", DR_IN, PT_AUDIO, "0", "", 0x200, "Input signal"},
              midi_in,
              midi_out,
              {"Response", DR_PARAMETER, PT_ENUM, "4", "VU,PPM,Peak,HeadRoom, DC (Fast), DC Average", 0, ""},
              {"Update Rate", DR_PARAMETER, PT_ENUM, "10", "1 Hz=1,5 Hz=5,10 Hz=10,20 Hz=20,40 Hz=40", 0, ""}});
  EXPECT_TRUE(level.HasFlag(ug_flags::kDisplayOnly));
  EXPECT_TRUE(level.HasFlag(ug_flags::kVoiceBarrier));
}

// The meter with its document half; the input fed by the test.
struct Meter : PanelPatch<ui_param_float_out> {
  explicit Meter(const char* response, const char* rate = "10", int block = 128)
      : PanelPatch("Patch Parameter - Level Out", {.sample_rate = 44100.0f, .host_block_size = block}) {
    Set("Response", response);
    Set("Update Rate", rate);
    engine = &BuildEngine<ug_param_float_out>();
  }
  // The level published by the report at time t (run past it, short of the next one).
  float LevelAt(sample_clock t) {
    bench.Run(t + 1 - bench.Now());
    return engine->GetLevel();
  }
  ug_param_float_out* engine = nullptr;
};

TEST(LevelOutEngineTest, ThePeriodFollowsTheRateAndIsNeverBelowOneSample) {
  const struct {
    const char* rate;
    int period;
  } cases[] = {{"10", 4396}, {"1", 42815}, {"40", 1101}, {"0", 42815}, {"-5", 42815}, {"32767", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    Meter meter("4", c.rate);
    meter.bench.FeedConstant(*meter.engine, "Signal in", 0.0f);
    meter.bench.Run(64);
    EXPECT_EQ(meter.engine->GetPeriod(), c.period);
  }
}

TEST(LevelOutEngineTest, PeakFollowsAtOnceAndDecaysEachReportShowingTheFollower) {
  Meter meter("2");
  std::vector<float> one(20000, 0.0f);
  one[0] = 0.5f;
  meter.bench.FeedBuffer(*meter.engine, "Signal in", one);
  EXPECT_EQ(meter.LevelAt(0), 0.0f) << "the first report comes before the sample";
  EXPECT_NEAR(meter.LevelAt(4396), 0.0180423f, 2e-7f);
  EXPECT_NEAR(meter.LevelAt(2 * 4396), 0.5f * std::pow(std::exp(-1.0f / (0.03f * 44100.0f)), 2 * 4396 - 1), 1e-8f);
}

struct ResponseCase {
  const char* response;
  std::function<float(sample_clock)> signal;
  sample_clock at;
  float lowest;
  float highest;
};

TEST(LevelOutEngineTest, EachResponsePublishesItsMeasure) {
  const auto sine = [](sample_clock t) {
    return static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 1000.0 * static_cast<double>(t) / 44100.0));
  };
  const auto dc = [](sample_clock) { return 0.25f; };
  const auto ramp = [](sample_clock t) { return static_cast<float>(t) * 1e-5f; };
  const sample_clock three_seconds = 30 * 4396;
  // What the follower of DC Average has come to from 0 after the samples before the report.
  const float average = 0.25f * (1.0f - std::pow(std::exp(-1.0f / (0.65f * 44100.0f)), static_cast<float>(three_seconds)));
  const ResponseCase cases[] = {
      {"0", sine, three_seconds, 0.35340f, 0.35360f},  // VU: the RMS of 5 V
      {"1", sine, three_seconds, 0.3536f, 0.37f},      // PPM: a faster attack lifts it above the RMS
      {"2", sine, three_seconds, 0.498f, 0.5f},        // Peak
      {"3", [](sample_clock) { return 0.0f; }, 4396, 1.0f, 1.0f},  // HeadRoom on silence
      {"4", ramp, 4396, ramp(4396), ramp(4396)},       // DC (Fast): the sample at the report
      {"5", dc, three_seconds, average - 1e-5f, average + 1e-5f},  // DC Average
      {"9", dc, three_seconds, 0.24999f, 0.25001f},    // no such response: mean square, Peak's poles
  };
  for (const ResponseCase& c : cases) {
    SCOPED_TRACE(std::string("response ") + c.response);
    Meter meter(c.response);
    meter.bench.FeedSignal(*meter.engine, "Signal in", c.signal);
    const float level = meter.LevelAt(c.at);
    EXPECT_GE(level, c.lowest);
    EXPECT_LE(level, c.highest);
  }
}

TEST(LevelOutEngineTest, FourSamplesAPassGiveWhatOneByOneGives) {
  for (const char* response : {"0", "2", "5"}) {
    SCOPED_TRACE(response);
    const auto noise = [](sample_clock t) { return static_cast<float>((t * 7919) % 1001) / 1000.0f - 0.5f; };
    Meter spans(response, "40", 128);
    Meter singles(response, "40", 1);
    spans.bench.FeedSignal(*spans.engine, "Signal in", noise);
    singles.bench.FeedSignal(*singles.engine, "Signal in", noise);
    for (int report = 1; report < 8; ++report) {
      ASSERT_EQ(spans.LevelAt(report * 1101), singles.LevelAt(report * 1101)) << report;
    }
  }
}

TEST(LevelOutEngineTest, TheTimerStopsOnceAStaticInputSettledAndRestartsWhenItChanges) {
  Meter meter("5", "40");
  auto& feed = meter.bench.FeedConstant(*meter.engine, "Signal in", 0.5f);
  meter.bench.Run(44100 * 10);
  EXPECT_TRUE(meter.engine->IsSuspended());
  // Single precision: the follower stops where a step would be less than half its last bit.
  EXPECT_NEAR(meter.engine->GetLevel(), 0.5f, 1e-3f);
  std::vector<Refreshable*>& refreshes = meter.bench.GetApplication().refreshes;
  meter.RunRefreshes();
  meter.bench.Run(44100);
  EXPECT_TRUE(refreshes.empty()) << "asleep: nothing published";
  feed.SetAt(meter.bench.Now() + 10, 0.0f);
  meter.bench.Run(1101 * 4);
  EXPECT_FALSE(refreshes.empty());
  EXPECT_LT(meter.engine->GetLevel(), 0.5f) << "falling towards 0";
}

// Asleep on silence, a new response or rate reports again (HeadRoom shows 1), then sleeps again.
TEST(LevelOutEngineTest, ANewResponseOrRateOnASettledInputReportsAndSleepsAgain) {
  const struct {
    const char* plug;
    int index;
    const char* text;
    float level;
  } cases[] = {{"Response", ug_param_float_out::kResponse, "3", 1.0f},
               {"Update Rate", ug_param_float_out::kUpdateRate, "40", 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plug);
    Meter meter("2");
    meter.bench.FeedConstant(*meter.engine, "Signal in", 0.0f);
    meter.bench.Run(4 * 4396);
    ASSERT_TRUE(meter.engine->IsSuspended());
    meter.engine->GetPlug(c.index)->SetValueFromText(c.text);
    meter.bench.Run(4 * 4396);
    EXPECT_EQ(meter.engine->GetLevel(), c.level);
    EXPECT_TRUE(meter.engine->IsSuspended());
  }
}

TEST(LevelOutEngineTest, SamplesThatAreNotFiniteRestartTheFollowerAndAreNeverPublished) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  for (const char* response : {"0", "2", "4", "5"}) {
    for (const float bad : {kInfinity, -kInfinity, kNaN}) {
      SCOPED_TRACE(std::string(response) + " with " + std::to_string(bad));
      Meter meter(response);
      std::vector<float> samples(3 * 4396, 0.25f);
      samples[4000] = bad;
      samples[4396] = bad;  // at the second report
      meter.bench.FeedBuffer(*meter.engine, "Signal in", samples);
      EXPECT_TRUE(std::isfinite(meter.LevelAt(4396)));
      const float level = meter.LevelAt(2 * 4396);
      EXPECT_TRUE(std::isfinite(level));
      EXPECT_GT(level, 0.0f) << "the follower started again";
      if (response[0] == '4') {
        EXPECT_EQ(level, 0.25f) << "DC (Fast) shows the sample";
      }
    }
  }
}

}  // namespace
}  // namespace panel_test
