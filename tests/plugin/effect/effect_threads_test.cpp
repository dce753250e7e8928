// The host's threads at once: suspends and resumes on the window thread while the audio thread
// processes and another thread sets parameters. Nothing may run on an engine being torn down.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <latch>
#include <thread>
#include <vector>

#include "app/imbedded_file.h"

#include "document/cug.h"
#include "document/plug.h"
#include "plugin/effect/effect_fixture.h"

namespace effect_test {
namespace {

constexpr VstInt32 kThreadsBlock = 64;

TEST(EffectThreadsTest, ParametersAndBlocksDuringSuspendAndResume) {
  Project project("Threads");
  CUG& slider = project.Add("Slider");
  project.ConnectToOutside(slider.GetPlug("Signal Out"));
  PluginCopy plugin("Threads", project.Bytes());
  EffectHost host;
  host.Open(plugin.Path(), kThreadsBlock);

  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> samples(kThreadsBlock);
    float* outputs[] = {samples.data()};
    while (!done.load()) host.processReplacing(nullptr, outputs, kThreadsBlock);
  });
  std::thread automation([&] {
    for (int i = 0; !done.load(); ++i) host.setParameter(0, static_cast<float>(i % 100) / 100.0f);
  });
  for (int round = 0; round < 40; ++round) {
    host.Resume();
    host.dispatch(effIdle);
    host.Suspend();
  }
  done.store(true);
  audio.join();
  automation.join();

  host.setParameter(0, 0.35f);
  host.Resume();
  std::vector<float> samples(kThreadsBlock);
  float* outputs[] = {samples.data()};
  for (int block = 0; block < 20; ++block) host.processReplacing(nullptr, outputs, kThreadsBlock);
  EXPECT_NEAR(samples.back(), 0.35f, 1e-4f) << "the last value from the host holds";
}

// The host's lists arrive on the audio thread while the window thread resumes and suspends: the
// lists kept for the next block are shared between the two without a race.
TEST(EffectThreadsTest, HostEventListsDuringSuspendAndResume) {
  PluginCopy plugin("ListThreads", MidiThroughProject()->Bytes());
  EffectHost host;
  host.Open(plugin.Path(), kThreadsBlock);
  std::latch started(2);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    MidiEventsRecord first({Midi(0, 0x90, 60, 100)});
    MidiEventsRecord second({Midi(1, 0x80, 60, 0)});
    started.arrive_and_wait();
    while (!done.load()) {
      host.dispatch(effProcessEvents, 0, 0, first.Record());
      host.dispatch(effProcessEvents, 0, 0, second.Record());
      host.processReplacing(nullptr, nullptr, kThreadsBlock);
    }
  });
  started.arrive_and_wait();
  for (int round = 0; round < 40; ++round) {
    host.Resume();
    host.Suspend();
  }
  done.store(true);
  audio.join();
  host.TakeSentMidi();
  host.Resume();
  host.SendMidi({Midi(3, 0x90, 64, 90)});
  host.processReplacing(nullptr, nullptr, kThreadsBlock);
  EXPECT_EQ(host.TakeSentMidi(), (std::vector<SentMidi>{{3, 0x90, 64, 90}})) << "only the list sent since";
}

// Two instances of one library in one process, each made, resumed (its engine built) and played
// on a thread of its own: the module types' process-wide state is shared between them.
TEST(EffectThreadsTest, TwoSoundFontInstancesPlayAtOnce) {
  std::ifstream in("/usr/share/sounds/sf2/TimGM6mb.sf2", std::ios::binary);
  imbedded_file bank("TimGM6mb.sf2", {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  ASSERT_FALSE(bank.GetData().empty()) << "scripts/setup installs the reference bank";
  imbedded_file* files[] = {&bank};
  PluginCopy plugin("TwoBanks", SoundFontProject("TimGM6mb")->Bytes(files));
  const HeldLibrary held(plugin.Path());
  EffectHost hosts[2];
  double levels[2] = {0.0, 0.0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      EffectHost& host = hosts[i];
      host.Open(plugin.Path(), kThreadsBlock);
      host.Resume();
      host.SendMidi({Midi(0, 0x90, 60 + 7 * i, 100)});
      std::vector<std::vector<float>> outputs(2, std::vector<float>(kThreadsBlock));
      for (int block = 0; block < 200; ++block) {
        host.Run(outputs);
        for (float s : outputs[0]) levels[i] += static_cast<double>(s) * s;
      }
      host.Suspend();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_GT(levels[0], 1.0);
  EXPECT_GT(levels[1], 1.0);
}

}  // namespace
}  // namespace effect_test
