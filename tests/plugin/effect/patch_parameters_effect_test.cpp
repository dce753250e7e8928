// The patch parameters through the plug-in at 48 kHz: a host value ramps "Level" over a 32nd of
// a second from the next block on, a program change steps it unless it ignores programs, its
// stored MIDI controller moves it, and a controller changed while the plug-in plays takes over
// from the old one. Then host threads set values, programs and controllers while another plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "document/control.h"
#include "document/plug.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/effect/project_player.h"

namespace effect_test {
namespace {

constexpr VstInt32 kBlock = 64;

// Output 1 ("Level") over the blocks, run through the plug-in loaded as a host loads it.
class LevelHost {
 public:
  explicit LevelHost(const std::unique_ptr<Project>& project) : copy_("Parameters", project->Bytes()) {
    host_.Open(copy_.Path(), kBlock);
    host_.Resume();
    outputs_.assign(static_cast<std::size_t>(host_.effect()->numOutputs), std::vector<float>(kBlock));
  }
  ~LevelHost() { host_.Suspend(); }

  std::vector<float> Run(int blocks) {
    std::vector<float> level;
    for (int block = 0; block < blocks; ++block) {
      host_.Run(outputs_);
      level.insert(level.end(), outputs_[0].begin(), outputs_[0].end());
    }
    return level;
  }
  EffectHost& Host() { return host_; }

 private:
  PluginCopy copy_;
  EffectHost host_;
  std::vector<std::vector<float>> outputs_;
};

TEST(PatchParameterEffectTest, AHostValueRampsFromTheNextBlockOn) {
  LevelHost plugin(PatchParametersProject());
  EXPECT_EQ(plugin.Run(2).back(), 0.25f);
  plugin.Host().setParameter(0, 0.5f);
  const std::vector<float> level = plugin.Run(30);
  EXPECT_GT(level[0], 0.25f) << "the first sample of the next block moves";
  EXPECT_LT(level[1498], 0.5f);
  EXPECT_EQ(level[1499], 0.5f) << "exactly there on the 1500th sample";
  EXPECT_EQ(level.back(), 0.5f);
  EXPECT_FLOAT_EQ(plugin.Host().getParameter(0), 0.5f);
}

TEST(PatchParameterEffectTest, AProgramChangeStepsUnlessTheParameterIgnoresPrograms) {
  for (const bool ignores : {false, true}) {
    SCOPED_TRACE(ignores ? "ignoring" : "following");
    LevelHost plugin(PatchParametersProject(-1, ignores));
    plugin.Run(2);
    plugin.Host().dispatch(effSetProgram, 0, 1);
    const std::vector<float> level = plugin.Run(4);
    // The program reaches the engine within the next blocks, all at once.
    const float stored = ignores ? 0.25f : 0.75f;
    const auto step = std::find(level.begin(), level.end(), stored);
    ASSERT_NE(step, level.end());
    EXPECT_LE(step - level.begin(), 2 * kBlock);
    EXPECT_TRUE(std::all_of(level.begin(), step, [](float sample) { return sample == 0.25f; }));
    EXPECT_TRUE(std::all_of(step, level.end(), [stored](float sample) { return sample == stored; })) << "a step, not a ramp";
  }
}

TEST(PatchParameterEffectTest, TheStoredControllerMovesTheLevel) {
  LevelHost plugin(PatchParametersProject(7));
  plugin.Run(2);
  plugin.Host().SendMidi({Midi(0, 0xB0, 7, 127)});
  EXPECT_EQ(plugin.Run(30).back(), 1.0f);
}

// The effect made in the program, with the project (its "Level" on controller 7) beside the
// program; its document is reached through a headless editor, as the MIDI map of a real editor
// would change a controller.
class PatchParameterInProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBesideProgram(PatchParametersProject(7)->Bytes());
    effect_ = std::make_unique<DemoEffect>(kBlock);
    ASSERT_TRUE(effect_->Made());
    ASSERT_TRUE(effect_->OpenEditor());
    level_ = dynamic_cast<CControl*>(ModuleOf(effect_->Editor(), "Level"));
    ASSERT_NE(level_, nullptr);
  }
  std::unique_ptr<DemoEffect> effect_;
  CControl* level_ = nullptr;
};

TEST_F(PatchParameterInProgramTest, AControllerChangedWhilePlayingTakesOver) {
  DemoEffect& effect = *effect_;
  CControl* level = level_;
  const auto send = [&](int controller, int value) {
    MidiEventsRecord record({Midi(0, 0xB0, controller, value)});
    effect.SendEvents(*record.Record());
    effect.Run(30);
    effect.Dispatch(effEditIdle);
  };
  send(7, 127);
  EXPECT_DOUBLE_EQ(level->GetPatchFloatValue(-1), 10.0) << "CC 7 moves it";
  level->SetMidiController(10);
  effect.Run(1);
  send(10, 0);
  EXPECT_DOUBLE_EQ(level->GetPatchFloatValue(-1), 0.0) << "CC 10 moves it";
  send(7, 127);
  EXPECT_DOUBLE_EQ(level->GetPatchFloatValue(-1), 0.0) << "CC 7 no longer";
}

// A window thread changes programs, controllers and the ignore setting, a host thread sets the
// parameters, and the audio thread plays with controller messages.
TEST_F(PatchParameterInProgramTest, HostThreadsSetValuesProgramsAndControllersWhileAnotherPlays) {
  DemoEffect& effect = *effect_;
  CControl* level = level_;
  AEffect* e = effect.Record();
  std::latch go(3);
  std::atomic<bool> running{true};
  std::thread audio([&] {
    go.arrive_and_wait();
    for (int block = 0; running.load(); ++block) {
      MidiEventsRecord record({Midi(0, 0xB0, block % 2 == 0 ? 7 : 10, block % 128)});
      effect.SendEvents(*record.Record());
      effect.Run(1);
    }
  });
  std::thread host([&] {
    go.arrive_and_wait();
    for (int i = 0; running.load(); ++i) e->setParameter(e, i % 2, static_cast<float>(i % 11) / 10.0f);
  });
  std::thread window([&] {
    go.arrive_and_wait();
    for (int round = 0; round < 300; ++round) {
      effect.Dispatch(effSetProgram, round % 2);
      level->SetMidiController(round % 3 == 0 ? 10 : 7);
      level->SetMidiNrpn(round);
      level->GetPlug("Ignore Program Change")->SetValueText(round % 5 == 0 ? "1" : "0");
      effect.Dispatch(effEditIdle);
    }
    running.store(false);
  });
  window.join();
  host.join();
  audio.join();
  EXPECT_EQ(level->GetMidiController(), 7);
}

}  // namespace
}  // namespace effect_test
