// The newest change of a host parameter wins, whatever the order its copies hear of it: the
// patch's own program changes and MIDI controllers reach getParameter without a dispatcher call,
// controllers belong to the program the host chose and reach an engine from its first block, and
// an equal value is dropped only when it equals the newest copy. Then host threads automate,
// send MIDI controllers and program changes, idle (also inside the answer to update display),
// ask displays, change programs and restore chunks at once, and every parameter ends at its last
// value, while the thread that calls processReplacing allocates nothing and never finds a lock
// held.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <latch>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "document/container.h"
#include "document/control.h"
#include "document/plug.h"
#include "document/generic_parameter.h"
#include "plugin/effect/effect_fixture.h"
#include "support/allocation_counter.h"
#include "support/lock_counter.h"

namespace effect_test {
namespace {

constexpr VstInt32 kBlock = 64;
// The patch parameters' project: "Level" (0) on controller 7, programs 0 and 1 at 0.25 and 0.75.
constexpr VstInt32 kLevel = 0;
constexpr int kLevelController = 7;
constexpr float kProgram0Level = 0.25f;
constexpr float kProgram1Level = 0.75f;

class LevelPlugin {
 public:
  LevelPlugin() : copy_("Order", PatchParametersProject(kLevelController)->Bytes()) {
    host.Open(copy_.Path(), kBlock);
    host.Resume();
    outputs_.assign(static_cast<std::size_t>(host.effect()->numOutputs), std::vector<float>(kBlock));
  }
  ~LevelPlugin() { host.Suspend(); }

  // The level output's last sample after the blocks.
  float Run(int blocks) {
    for (int block = 0; block < blocks; ++block) host.Run(outputs_);
    return outputs_[0].back();
  }
  void Controller(int value) { host.SendMidi({Midi(0, 0xB0, kLevelController, value)}); }
  float LevelOfProgram(VstInt32 program) {
    host.dispatch(effSetProgram, 0, program);
    return host.getParameter(kLevel);
  }

  EffectHost host;

 private:
  PluginCopy copy_;
  std::vector<std::vector<float>> outputs_;
};

// The ramp of a host or controller value is a 32nd of a second: 24 blocks at 48 kHz.
constexpr int kSettle = 30;

TEST(HostValueOrderTest, GetParameterFollowsAControllerWithNoDispatcherCall) {
  LevelPlugin plugin;
  plugin.host.setParameter(kLevel, 0.3f);
  plugin.Run(kSettle);
  plugin.Controller(127);
  EXPECT_FLOAT_EQ(plugin.Run(kSettle), 1.0f);
  EXPECT_FLOAT_EQ(plugin.host.getParameter(kLevel), 1.0f);
  // A host that resends its lane when getParameter differs takes the lane back.
  plugin.host.setParameter(kLevel, 0.3f);
  EXPECT_FLOAT_EQ(plugin.Run(kSettle), 0.3f);
}

// The demo, resumed: its "Cutoff" (0, 2 to 10 V) stores 8, 5.5, 6.5 and 4 V in its four programs.
constexpr VstInt32 kCutoff = 0;
constexpr float kStoredCutoff[] = {0.75f, 0.4375f, 0.5625f, 0.25f};

// A host that answers the news of a change (update display) with an idle of its editor at once,
// as Ardour does.
class IdlingInItsAnswerHost : public EffectHost {
 protected:
  VstIntPtr handleHostCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override {
    if (opcode == audioMasterUpdateDisplay) dispatch(effEditIdle);
    return EffectHost::handleHostCallback(opcode, index, value, ptr, opt);
  }
};

class DemoPlugin {
 public:
  explicit DemoPlugin(std::unique_ptr<EffectHost> owned = std::make_unique<EffectHost>())
      : owned_(std::move(owned)), host(*owned_) {
    host.Open(OV_DEMO_PLUGIN, kBlock);
    host.Resume();
    outputs_.assign(static_cast<std::size_t>(host.effect()->numOutputs), std::vector<float>(kBlock));
  }
  ~DemoPlugin() { host.Suspend(); }
  void Run(int blocks) {
    for (int block = 0; block < blocks; ++block) host.Run(outputs_);
  }

 private:
  std::unique_ptr<EffectHost> owned_;

 public:
  EffectHost& host;

 private:
  std::vector<std::vector<float>> outputs_;
};

TEST(HostValueOrderTest, GetParameterFollowsThePatchsOwnProgramChangeWithNoDispatcherCall) {
  DemoPlugin demo;
  EffectHost& host = demo.host;
  const auto blocks = [&](int count) { demo.Run(count); };
  host.setParameter(kCutoff, 0.3f);
  blocks(2);
  host.SendMidi({Midi(0, 0xC0, 1, 0)});
  blocks(2);
  EXPECT_EQ(host.getParameter(kCutoff), kStoredCutoff[1]);
  // The host's lane, resent because getParameter differs, lands in the program the patch plays.
  host.setParameter(kCutoff, 0.3f);
  blocks(2);
  host.dispatch(effIdle);
  EXPECT_EQ(host.dispatch(effGetProgram), 1);
  EXPECT_FLOAT_EQ(host.getParameter(kCutoff), 0.3f);
}

// A slider files itself for its controller when the engine opens, not in its own first block,
// which comes after the container has relayed that block's controllers.
// The demo's "Level" (5), a meter: a host that only plays, with no dispatcher call, reads it.
TEST(HostValueOrderTest, AMeterReadsWithNoDispatcherCall) {
  constexpr VstInt32 kMeter = 5;
  DemoPlugin demo;
  demo.host.SendMidi({Midi(0, 0x90, 60, 100)});
  // A fifth of a second: the meter reads several times.
  demo.Run(150);
  EXPECT_GT(demo.host.getParameter(kMeter), 0.0f);
}

TEST(HostValueOrderTest, AControllerReachesASliderFromTheEnginesFirstBlock) {
  Project project("Slider");
  auto& slider = dynamic_cast<CControl&>(project.Add("Slider"));
  slider.SetMidiController(kLevelController);
  project.ConnectToOutside(slider.GetPlug("Signal Out"));
  project.ConnectToOutside(project.Add("MIDI Automator").GetPlug("MIDI In"));
  PluginCopy copy("FirstBlock", project.Bytes());
  EffectHost host;
  host.Open(copy.Path(), kBlock);
  host.Resume();
  host.SendMidi({Midi(0, 0xB0, kLevelController, 127)});
  std::vector<std::vector<float>> outputs(static_cast<std::size_t>(host.effect()->numOutputs), std::vector<float>(kBlock));
  for (int block = 0; block < kSettle; ++block) host.Run(outputs);
  EXPECT_FLOAT_EQ(outputs[0].back(), 1.0f);
  EXPECT_FLOAT_EQ(host.getParameter(0), 1.0f);
  host.Suspend();
}

TEST(HostValueOrderTest, AControllerAfterAHostProgramChangeBelongsToTheNewProgram) {
  LevelPlugin plugin;
  plugin.Run(2);
  plugin.host.dispatch(effSetProgram, 0, 1);
  plugin.Controller(0);
  EXPECT_FLOAT_EQ(plugin.Run(kSettle), 0.0f);
  plugin.host.dispatch(effIdle);
  EXPECT_FLOAT_EQ(plugin.LevelOfProgram(0), kProgram0Level);
  EXPECT_FLOAT_EQ(plugin.LevelOfProgram(1), 0.0f);
}

TEST(HostValueOrderTest, AHostValueEqualToAStaleCopyIsNotDropped) {
  LevelPlugin plugin;
  plugin.host.setParameter(kLevel, 0.5f);
  plugin.Run(kSettle);
  plugin.host.dispatch(effIdle);
  plugin.Controller(0);
  plugin.Run(kSettle);
  // No dispatcher call: only the audio thread knows of the controller's value.
  plugin.host.setParameter(kLevel, 0.5f);
  EXPECT_FLOAT_EQ(plugin.Run(kSettle), 0.5f);
  plugin.host.dispatch(effIdle);
  EXPECT_FLOAT_EQ(plugin.host.getParameter(kLevel), 0.5f);
}

// "Wave" (1) plays choice 1 of three: a host value a little off it picks the same choice, which
// the engine declines, and the host reads what plays, not what it sent.
TEST(HostValueOrderTest, AHostValueTheEngineDeclinesReadsAsWhatPlays) {
  constexpr VstInt32 kWave = 1;
  LevelPlugin plugin;
  plugin.Run(2);
  const float playing = plugin.host.getParameter(kWave);
  plugin.host.setParameter(kWave, playing + 0.05f);
  plugin.Run(2);
  EXPECT_FLOAT_EQ(plugin.host.getParameter(kWave), playing);
}

// ---- Threads

// A hundred controls; host threads own halves of them, so each parameter's last value is known.
constexpr int kControls = 100;
constexpr int kBoundControls = 8;
constexpr int kFirstController = 20;

std::vector<std::uint8_t> Chunk(EffectHost& host) {
  void* data = nullptr;
  const VstIntPtr size = host.dispatch(effGetChunk, 0, 0, &data);
  if (size <= 0 || data == nullptr) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return {bytes, bytes + size};
}

// The audio thread's blocks in the busy phase: OV_HOST_VALUES_BLOCKS for a long run.
long BusyBlocks() {
  const char* blocks = std::getenv("OV_HOST_VALUES_BLOCKS");
  return blocks != nullptr ? std::atol(blocks) : 4000;
}

// The patch changes program in every block while a window thread idles: after the last change
// the host reads that program's values, with no dispatcher call and after one, whenever the
// window thread's catch-up met the changes (an old one sent back undid the newer ones; one
// followed late outlived the newer one in getParameter; one followed in the host's answer to
// the news of another was undone by that other's rest).
void ExpectThePatchsLastProgramChangeHoldsUnderAnIdlingWindowThread(DemoPlugin& demo) {
  constexpr int kRounds = 150;
  constexpr int kChangingBlocks = 12;
  EffectHost& host = demo.host;
  // Pause n: the audio thread asks for it, the window thread answers once its call has returned
  // and waits until the audio thread lets it go on. (Counters of int: their waits are the
  // kernel's own.)
  std::atomic<int> asked{0};
  std::atomic<int> answered{0};
  std::atomic<int> released{0};
  std::atomic<bool> finished{false};
  const auto wait_for = [](std::atomic<int>& counter, int pause) {
    for (int seen = counter.load(); seen != pause; seen = counter.load()) counter.wait(seen);
  };
  std::thread window([&] {
    while (!finished.load()) {
      if (const int pause = asked.load(); pause != answered.load()) {
        answered.store(pause);
        answered.notify_all();
        wait_for(released, pause);
        continue;
      }
      host.dispatch(effEditIdle);
      host.dispatch(effIdle);
    }
  });
  std::mt19937 random(75);
  int stale_reads = 0;
  int wrong_programs = 0;
  for (int round = 0; round < kRounds; ++round) {
    int last = 0;
    for (int block = 0; block < kChangingBlocks; ++block) {
      last = static_cast<int>(random() % 4);
      host.SendMidi({Midi(0, 0xC0, last, 0)});
      demo.Run(1);
    }
    asked.store(round + 1);
    wait_for(answered, round + 1);
    demo.Run(4);
    if (host.getParameter(kCutoff) != kStoredCutoff[last]) ++stale_reads;
    host.dispatch(effIdle);
    if (host.dispatch(effGetProgram) != last || host.getParameter(kCutoff) != kStoredCutoff[last]) ++wrong_programs;
    released.store(round + 1);
    released.notify_all();
  }
  finished.store(true);
  window.join();
  EXPECT_EQ(stale_reads, 0) << "rounds whose last program getParameter did not read without a dispatcher call";
  EXPECT_EQ(wrong_programs, 0) << "rounds that ended in another program than the last change's";
}

TEST(HostValueOrderTest, UnderAnIdlingWindowThreadThePatchsLastProgramChangeHolds) {
  DemoPlugin demo;
  ExpectThePatchsLastProgramChangeHoldsUnderAnIdlingWindowThread(demo);
}

TEST(HostValueOrderTest, UnderAHostThatIdlesInItsAnswerThePatchsLastProgramChangeHolds) {
  DemoPlugin demo(std::make_unique<IdlingInItsAnswerHost>());
  ExpectThePatchsLastProgramChangeHoldsUnderAnIdlingWindowThread(demo);
}

TEST(HostValueOrderTest, UnderHostThreadsEveryParameterEndsAtItsLastValue) {
  std::unique_ptr<Project> project = HundredControlsProject();
  // The audio thread's MIDI moves the first of its own controls.
  const std::vector<generic_parameter*> parameters = project->Main().CollectParameters();
  for (int index = 0; index < kBoundControls; ++index) {
    parameters[static_cast<std::size_t>(index)]->SetMidiController(kFirstController + index);
  }
  PluginCopy copy("Threads", project->Bytes());
  HeldLibrary library(copy.Path());
  IdlingInItsAnswerHost host;
  host.Open(copy.Path(), kBlock);
  host.Resume();
  const int outputs = host.effect()->numOutputs;
  std::vector<std::vector<float>> samples(static_cast<std::size_t>(outputs), std::vector<float>(kBlock));
  std::vector<float*> pointers;
  for (auto& channel : samples) pointers.push_back(channel.data());
  const std::vector<std::uint8_t> restored = Chunk(host);

  // The last value each setter gives its parameters, in the final round.
  std::vector<float> last(kControls, 0.0f);
  std::atomic<bool> busy{true};
  std::atomic<bool> final_round_done{false};
  std::latch started(3);
  std::latch restoring_stopped(1);
  std::latch setters_done(2);
  long audio_allocations = 0;
  long audio_contended_locks = 0;

  const auto set_round = [&](int first, std::mt19937& random, bool final) {
    std::uniform_int_distribution<int> step(0, 1000);
    for (int index = first; index < first + kControls / 2; ++index) {
      const float value = static_cast<float>(step(random)) / 1000.0f;
      host.setParameter(index, value);
      if (final) last[static_cast<std::size_t>(index)] = value;
    }
  };
  std::thread audio([&] {
    std::mt19937 random(75);
    started.arrive_and_wait();
    // The host's own event list is made outside the counting.
    auto play = [&] {
      set_round(0, random, false);
      host.processReplacing(nullptr, pointers.data(), kBlock);
    };
    // Warm: every path has run once before counting.
    host.processReplacing(nullptr, pointers.data(), kBlock);
    for (long block = BusyBlocks(); block > 0; --block) {
      const auto control = static_cast<unsigned char>(kFirstController + static_cast<int>(random() % kBoundControls));
      std::vector<VstMidiEvent> midi{Midi(0, 0xB0, control, static_cast<unsigned char>(random() % 128))};
      // Now and then the patch changes program itself, while the window thread changes it too.
      if (random() % 24 == 0) midi.push_back(Midi(1, 0xC0, static_cast<unsigned char>(random() % 4), 0));
      host.SendMidi(midi);
      audio_contended_locks += engine_test::CountThreadContendedLocks(
          [&] { audio_allocations += engine_test::CountThreadAllocations(play); });
    }
    busy.store(false);
    restoring_stopped.wait();
    set_round(0, random, true);
    setters_done.count_down();
    while (!final_round_done.load()) host.processReplacing(nullptr, pointers.data(), kBlock);
  });
  std::thread control_surface([&] {
    std::mt19937 random(76);
    started.arrive_and_wait();
    while (busy.load()) set_round(kControls / 2, random, false);
    restoring_stopped.wait();
    set_round(kControls / 2, random, true);
    setters_done.count_down();
  });
  std::thread window([&] {
    started.arrive_and_wait();
    char text[64] = {};
    std::vector<std::uint8_t> chunk = restored;
    for (int turn = 0; busy.load(); ++turn) {
      host.dispatch(effIdle);
      host.dispatch(effEditIdle);
      host.dispatch(effGetParamDisplay, turn % kControls, 0, text);
      if (turn % 16 == 0) Chunk(host);
      if (turn % 64 == 0) host.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
      if (turn % 32 == 16) host.dispatch(effSetProgram, 0, (turn / 32) % 4);
    }
    restoring_stopped.count_down();
    setters_done.wait();
    // The setters' last values meet idles and displays.
    for (int turn = 0; turn < 64; ++turn) {
      host.dispatch(effIdle);
      host.dispatch(effGetParamDisplay, turn % kControls, 0, text);
    }
    final_round_done.store(true);
  });
  audio.join();
  control_surface.join();
  window.join();

  // The quiet phase: blocks and idles, then every copy holds the last value.
  for (int block = 0; block < 4; ++block) {
    host.processReplacing(nullptr, pointers.data(), kBlock);
    host.dispatch(effIdle);
  }
  EXPECT_EQ(audio_allocations, 0) << "the thread that calls processReplacing allocated";
  EXPECT_EQ(audio_contended_locks, 0) << "the thread that calls processReplacing found a lock held";
  EffectHost reader;
  reader.Open(copy.Path(), kBlock);
  std::vector<std::uint8_t> chunk = Chunk(host);
  reader.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
  reader.dispatch(effSetProgram, 0, host.dispatch(effGetProgram));
  int lost = 0;
  for (int index = 0; index < kControls; ++index) {
    const float expected = last[static_cast<std::size_t>(index)];
    if (host.getParameter(index) != expected || std::abs(reader.getParameter(index) - expected) > 1e-6f) {
      ++lost;
      ADD_FAILURE() << "parameter " << index << ": getParameter " << host.getParameter(index) << ", chunk "
                    << reader.getParameter(index) << ", last set " << expected;
    }
  }
  EXPECT_EQ(lost, 0);
  host.Suspend();
}

}  // namespace
}  // namespace effect_test
