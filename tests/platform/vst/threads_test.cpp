// Host threads at once on one effect: two window threads, a parameter thread and the audio thread.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/vst/recording_host.h"

namespace {

TEST(EffectThreads, WindowParameterAndAudioThreadsRunTogether) {
  RecordingHost host;
  host.load(OV_TEST_GENERATOR);
  host.dispatch(effOpen);
  host.dispatch(effMainsChanged, 0, 1);
  std::atomic<bool> stop{false};
  std::atomic<int> windowRounds{0};
  std::atomic<int> parameterRounds{0};

  auto windowThread = [&](VstInt32 seed) {
    std::array<char, 256> text{};
    for (VstInt32 i = 0; !stop.load(); ++i, ++windowRounds) {
      host.dispatch(effSetProgram, 0, (i + seed) % 4);
      host.dispatch(effGetProgramName, 0, 0, text.data());
      host.dispatch(effGetParamDisplay, i % 2, 0, text.data());
      host.dispatch(effSetProgramName, 0, 0, text.data());
    }
  };
  std::thread first(windowThread, 0);
  std::thread second(windowThread, 1);
  std::thread parameters([&] {
    for (int i = 0; !stop.load(); ++i, ++parameterRounds) {
      host.setParameter(i % 2, static_cast<float>(i % 100) / 100.0f);
    }
  });

  std::vector<float> left(256), right(256);
  float* outputs[] = {left.data(), right.data()};
  // Blocks go on until the other threads have surely run alongside them.
  for (int block = 0; block < 2000 || windowRounds < 2000 || parameterRounds < 2000; ++block) {
    host.processReplacing(nullptr, outputs, 256);
  }
  stop = true;
  first.join();
  second.join();
  parameters.join();
  EXPECT_GE(host.dispatch(effGetProgram), 0);
}

}  // namespace
