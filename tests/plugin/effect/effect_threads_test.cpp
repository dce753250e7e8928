// The host's threads at once: suspends and resumes on the window thread while the audio thread
// processes and another thread sets parameters. Nothing may run on an engine being torn down.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "document/cug.h"
#include "document/plug.h"
#include "plugin/effect/effect_fixture.h"

namespace effect_test {
namespace {

constexpr VstInt32 kBlock = 64;

TEST(EffectThreadsTest, ParametersAndBlocksDuringSuspendAndResume) {
  Project project("Threads");
  CUG& slider = project.Add("Slider");
  project.ConnectToOutside(slider.GetPlug("Signal Out"));
  PluginCopy plugin("Threads", project.Bytes());
  EffectHost host;
  host.Open(plugin.Path(), kBlock);

  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> samples(kBlock);
    float* outputs[] = {samples.data()};
    while (!done.load()) host.processReplacing(nullptr, outputs, kBlock);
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
  std::vector<float> samples(kBlock);
  float* outputs[] = {samples.data()};
  for (int block = 0; block < 20; ++block) host.processReplacing(nullptr, outputs, kBlock);
  EXPECT_NEAR(samples.back(), 0.35f, 1e-4f) << "the last value from the host holds";
}

}  // namespace
}  // namespace effect_test
