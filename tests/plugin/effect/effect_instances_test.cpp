// Several instances of one plug-in library made by the host on threads of their own at the same
// moment, as hosts do when a session opens: each reads its project, plays notes, gives and takes
// its chunk, changes programs and closes, while the others are still being made or still play.
// What the instances share is the library's process-wide state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/imbedded_file.h"
#include "document/container.h"
#include "document/cug.h"
#include "document/plug.h"
#include "hosting/module_info_plugin.h"
#include "plugin/effect/effect_fixture.h"

namespace effect_test {
namespace {

constexpr VstInt32 kBlock = 64;
constexpr int kInstances = 3;

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A sine through the module library's gain to the output, and MIDI through a filter; the project
// carries the library, so each instance's reading writes it out and adds its type.
std::vector<std::uint8_t> GainLibraryProject() {
  const std::string library = std::string(OVTEST_DIR) + "/gain.ovp";
  Module_Info_Plugin type(library, "gain", "", 0x100, 0);
  Project project("Gain Synth");
  CUG& oscillator = project.Add("Oscillator");
  oscillator.GetPlug("Waveform")->SetValueText("0");
  CUG& gain = dynamic_cast<CUG&>(
      project.Main().AddObject(std::unique_ptr<CDocOb>(type.GetDocumentFactory()(&type))));
  project.Connect(oscillator.GetPlug("Audio Out"), gain.GetPlug("In"));
  project.ConnectToOutside(gain.GetPlug("Out"));
  CUG& filter = project.Add("MIDI Filter");
  project.ConnectToOutside(filter.GetPlug("MIDI In"));
  project.ConnectToOutside(filter.GetPlug("MIDI Out"));
  imbedded_file file("gain.ovp", FileBytes(library));
  imbedded_file* const files[] = {&file};
  return project.Bytes(files);
}

struct InstanceResult {
  bool opened = false;
  double level = 0.0;
  bool chunkTaken = false;
  VstIntPtr program = -1;
  VstIntPtr lastProgram = 0;
};

// One instance's life, with a length of its own so that the others open and close around it.
void PlayOneInstance(const std::string& path, int lengthFactor, std::atomic<bool>& playing, InstanceResult& result) {
  EffectHost host;
  host.Open(path, kBlock);
  result.opened = host.effect() != nullptr;
  if (!result.opened) return;
  host.Resume();
  const auto outputs_count = static_cast<std::size_t>(std::max(host.effect()->numOutputs, 1));
  std::vector<std::vector<float>> outputs(outputs_count, std::vector<float>(kBlock));
  const auto play = [&](int blocks) {
    for (int block = 0; block < blocks; ++block) {
      const int note = 48 + (block / 8) % 24;
      host.SendMidi({Midi(0, block % 8 == 0 ? 0x90 : 0x80, note, 100)});
      host.Run(outputs);
      playing.store(true);
      playing.notify_all();
      for (float s : outputs[0]) result.level += static_cast<double>(s) * s;
    }
  };
  play(40 * lengthFactor);

  void* data = nullptr;
  const VstIntPtr size = host.dispatch(effGetChunk, 0, 0, &data);
  result.chunkTaken = size > 0 && data != nullptr;
  if (result.chunkTaken) {
    std::vector<std::uint8_t> chunk(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    host.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
  }
  result.lastProgram = host.effect()->numPrograms - 1;
  host.dispatch(effSetProgram, 0, result.lastProgram);
  result.program = host.dispatch(effGetProgram);
  play(20 * lengthFactor);
  host.Suspend();
}

struct InstancesCase {
  const char* name;
  std::vector<std::uint8_t> (*project)();  // null: the demo plug-in, project embedded
};

class EffectInstancesTest : public ::testing::TestWithParam<InstancesCase> {};

TEST_P(EffectInstancesTest, MadePlayedAndClosedOnThreadsOfTheirOwnAtOnce) {
  std::unique_ptr<PluginCopy> copy;
  if (GetParam().project != nullptr) copy = std::make_unique<PluginCopy>(GetParam().name, GetParam().project());
  const std::string path = copy != nullptr ? copy->Path() : std::string(OV_DEMO_PLUGIN);
  const HeldLibrary held(path);

  // Two waves: the second wave's instances are made once the first wave's play.
  constexpr int kWaves = 2;
  std::vector<InstanceResult> results(kInstances * kWaves);
  std::latch start(kInstances);
  std::atomic<bool> playing{false};
  std::vector<std::thread> threads;
  for (int wave = 0; wave < kWaves; ++wave) {
    for (int i = 0; i < kInstances; ++i) {
      const int index = wave * kInstances + i;
      threads.emplace_back([&, wave, i, index] {
        if (wave == 0) {
          start.arrive_and_wait();
        } else {
          playing.wait(false);
        }
        PlayOneInstance(path, i + 1, playing, results[static_cast<std::size_t>(index)]);
      });
    }
  }
  for (std::thread& thread : threads) thread.join();

  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE("instance " + std::to_string(i));
    ASSERT_TRUE(results[i].opened);
    EXPECT_GT(results[i].level, 0.01) << "it played";
    EXPECT_TRUE(results[i].chunkTaken);
    EXPECT_EQ(results[i].program, results[i].lastProgram);
  }
}

INSTANTIATE_TEST_SUITE_P(Projects, EffectInstancesTest,
                         ::testing::Values(InstancesCase{"Demo", nullptr},
                                           InstancesCase{"GainLibrary", &GainLibraryProject}),
                         [](const auto& info) { return std::string(info.param.name); });


// A note's gate through an "ADSR" to the output: the release reads the rate when the key goes up.
std::vector<std::uint8_t> EnvelopeProject() {
  Project project("Envelope");
  CUG& voice = project.Add("Midi to CV");
  project.ConnectToOutside(voice.GetPlug("MIDI In"));
  CUG& envelope = project.Add("ADSR");
  project.Connect(voice.GetPlug("Gate"), envelope.GetPlug("Gate"));
  project.ConnectToOutside(envelope.GetPlug("Signal Out"));
  return project.Bytes();
}

// The blocks the release sounds for after the key goes up; before it does, another instance
// opens when the rate is given, and is resumed at that rate.
int ReleaseBlocks(const std::string& path, float otherRate) {
  EffectHost host;
  host.Open(path, kBlock);
  host.Resume();
  std::vector<std::vector<float>> outputs(static_cast<std::size_t>(std::max(host.effect()->numOutputs, 1)),
                                          std::vector<float>(kBlock));
  host.SendMidi({Midi(0, 0x90, 60, 100)});
  for (int block = 0; block < 20; ++block) host.Run(outputs);
  EffectHost other;
  if (otherRate > 0.0f) {
    other.Open(path, kBlock);
    other.dispatch(effSetSampleRate, 0, 0, nullptr, otherRate);
    other.Resume();
  }
  host.SendMidi({Midi(0, 0x80, 60, 0)});
  constexpr int kMostBlocks = 1000;
  int blocks = 0;
  for (; blocks < kMostBlocks; ++blocks) {
    host.Run(outputs);
    if (std::all_of(outputs[0].begin(), outputs[0].end(), [](float s) { return s == 0.0f; })) break;
  }
  return blocks;
}

TEST(EffectInstanceRatesTest, AnotherInstanceResumedAtItsOwnRateLeavesTheReleaseAlone) {
  const PluginCopy copy("Envelope", EnvelopeProject());
  const HeldLibrary held(copy.Path());
  const int alone = ReleaseBlocks(copy.Path(), 0.0f);
  ASSERT_GT(alone, 1);
  ASSERT_LT(alone, 1000);
  for (const float rate : {24000.0f, 96000.0f}) {
    SCOPED_TRACE(rate);
    EXPECT_EQ(ReleaseBlocks(copy.Path(), rate), alone);
  }
}

}  // namespace
}  // namespace effect_test
