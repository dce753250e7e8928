#include "engine/smart_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/state_name.h"
#include "support/engine_bench.h"

namespace engine_test {
namespace {

// A module whose output is a smart_output; ramps are asked for at exact sample times and the
// module sleeps once the output is idle, as module types do.
class SmoothedModule : public ug_base {
 public:
  SmoothedModule(int mode, int length) : output(mode, length) { SetProcessRoutine(&SmoothedModule::Write); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<SmoothedModule>(0, 0); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "");
  }
  void Open() override {
    ug_base::Open();
    output.Attach(GetPlug(0));
  }
  void RampAt(sample_clock time, float value, int length) {
    pending_.push_back({value, length});
    ScheduleCall(time, &SmoothedModule::ApplyRamp);
  }

  smart_output output;
  std::vector<sample_clock> idle_at;  // the clock of each span that left the output idle

 private:
  struct Request {
    float value;
    int length;
  };
  void ApplyRamp() {
    const Request request = pending_.front();
    pending_.erase(pending_.begin());
    output.RampTo(GetSampleClock(), request.value, request.length);
    SetProcessRoutine(&SmoothedModule::Write);
  }
  void Write(int offset, int count) {
    bool idle = true;
    output.Process(offset, count, idle);
    if (idle) {
      idle_at.push_back(GetSampleClock());
      SetProcessRoutine(&ug_base::SleepRoutine);
    }
  }
  std::vector<Request> pending_;
};

struct RampCase {
  const char* name;
  int mode;
  int length;
  sample_clock at;
  std::vector<float> written;  // from the ramp's start
};

class RampTest : public ::testing::TestWithParam<RampCase> {};

TEST_P(RampTest, WritesTheCurveAndAnnouncesIt) {
  const RampCase& c = GetParam();
  EngineBench bench({.sample_rate = 48000.0f, .host_block_size = 32});
  auto& module = bench.Add<SmoothedModule>(c.mode, c.length);
  AudioProbe& probe = bench.Capture(module, "Out");
  bench.Start();
  module.RampAt(c.at, 1.0f, c.length);
  bench.Run(400);

  const std::vector<float> samples = probe.GetSamples();
  for (sample_clock t = 0; t < c.at; ++t) ASSERT_EQ(samples[t], 0.0f) << t;
  for (std::size_t k = 0; k < c.written.size(); ++k) EXPECT_EQ(samples[c.at + k], c.written[k]) << k;
  const sample_clock end = c.at + c.written.size() - 1;
  for (sample_clock t = end; t < samples.size(); ++t) ASSERT_EQ(samples[t], 1.0f) << t;

  const sample_clock sub_block = static_cast<sample_clock>(bench.GetSubBlockSize());
  std::vector<AudioProbe::StateChange> expected;
  if (c.written.size() > 1) {
    expected.push_back({c.at, ST_RUN});
    expected.push_back({end, ST_STOP});
  } else {
    expected.push_back({c.at, ST_STATIC});
  }
  EXPECT_EQ(probe.GetStates(), expected);
  // After the change the output holds for a sub-block, then the module may sleep.
  ASSERT_FALSE(module.idle_at.empty());
  EXPECT_GE(module.idle_at.back(), end + 1 + sub_block);
  EXPECT_LT(module.idle_at.back(), end + 1 + 2 * sub_block);
  EXPECT_TRUE(module.IsSuspended());
  EXPECT_EQ(module.output.GetValue(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RampTest,
    ::testing::Values(RampCase{"Smooth", smart_output::kSmooth, 4, 100, {0.15625f, 0.5f, 0.84375f, 1.0f}},
                      RampCase{"SmoothOfTwo", smart_output::kSmooth, 2, 100, {0.5f, 1.0f}},
                      RampCase{"Linear", smart_output::kLinear, 4, 100, {0.25f, 0.5f, 0.75f, 1.0f}},
                      RampCase{"LinearAcrossSlices", smart_output::kLinear, 4, 94, {0.25f, 0.5f, 0.75f, 1.0f}},
                      RampCase{"Step", smart_output::kStep, 4, 100, {1.0f}},
                      RampCase{"NoLengthIsAStep", smart_output::kSmooth, 0, 100, {1.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

class SmartOutputTest : public ::testing::Test {
 protected:
  SmartOutputTest() : module(bench.Add<SmoothedModule>(smart_output::kLinear, 8)),
                      probe(bench.Capture(module, "Out")) {
    bench.Start();
  }

  EngineBench bench{{.sample_rate = 48000.0f, .host_block_size = 64}};
  SmoothedModule& module;
  AudioProbe& probe;
};

TEST_F(SmartOutputTest, TheCurrentValueChangesNothing) {
  bench.Run(300);
  ASSERT_TRUE(module.IsSuspended());
  const std::size_t idle_reports = module.idle_at.size();
  module.RampAt(320, 0.0f, 8);
  bench.Run(300);
  EXPECT_TRUE(probe.GetStates().empty());
  // The hold was not restarted: the first span after the request is idle again.
  ASSERT_EQ(module.idle_at.size(), idle_reports + 1);
  EXPECT_EQ(module.idle_at.back(), 320u);
}

TEST_F(SmartOutputTest, ANewTargetRestartsTheRunningRampFromItsLatestSample) {
  module.RampAt(100, 1.0f, 8);
  module.RampAt(104, 0.0f, 4);
  bench.Run(300);
  const std::vector<float>& s = probe.GetSamples();
  EXPECT_FLOAT_EQ(s[103], 0.5f);
  EXPECT_FLOAT_EQ(s[104], 0.375f);
  EXPECT_FLOAT_EQ(s[107], 0.0f);
  EXPECT_EQ(probe.GetStates(), (std::vector<AudioProbe::StateChange>{{100, ST_RUN}, {107, ST_STOP}}));
}

// Asked to stay where a running ramp has got to, the output stops there rather than carry on to
// the old target.
TEST_F(SmartOutputTest, StayingAtTheLatestSampleStopsTheRamp) {
  module.RampAt(100, 1.0f, 8);
  module.RampAt(102, 0.25f, 8);  // s[101] = 0.25
  bench.Run(300);
  EXPECT_EQ(probe.GetSamples().back(), 0.25f);
  EXPECT_EQ(module.output.GetValue(), 0.25f);
}

// A step while a ramp runs replaces the ramp: the old target must not come back.
TEST_F(SmartOutputTest, AStepReplacesARunningRamp) {
  module.RampAt(100, 1.0f, 8);
  module.RampAt(103, -0.5f, 0);
  bench.Run(300);
  const std::vector<float>& s = probe.GetSamples();
  EXPECT_FLOAT_EQ(s[102], 0.375f);
  for (std::size_t t = 103; t < s.size(); ++t) ASSERT_EQ(s[t], -0.5f) << t;
  EXPECT_EQ(probe.GetStates().back(), (AudioProbe::StateChange{103, ST_STATIC}));
}

TEST(StateNameTest, NamesEachStateAndFlagsTheRest) {
  EXPECT_STREQ(GetStatString(ST_STOP), "ST_STOP");
  EXPECT_STREQ(GetStatString(ST_STATIC), "ST_STATIC");
  EXPECT_STREQ(GetStatString(ST_RUN), "ST_RUN");
  EXPECT_STREQ(GetStatString(7), "GetStatString ERROR");
  EXPECT_STREQ(GetStatString(-1), "GetStatString ERROR");
}

}  // namespace
}  // namespace engine_test
