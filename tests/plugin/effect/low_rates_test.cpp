// Every registered module type, a few at a time behind container walls, each feeding the next,
// played at rates of a few hertz, where the period of a repeating call (a second, a tenth of
// one, a meter's refresh) truncates to no sample, and below 1 Hz, which the effect refuses:
// every block returns. One program, so that the effect here is the only one reading the ".dat".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "plugin/effect/project_player.h"

namespace effect_test {
namespace {

// A block that never returns would hang the run: after the limit the program fails instead.
bool PlaysWithin(const std::vector<std::uint8_t>& project, const Playing& playing) {
  std::future<bool> played = std::async(std::launch::async, [&] { return PlayProject(project, playing); });
  if (played.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    std::fprintf(stderr, "a block at %g Hz never returned\n", static_cast<double>(playing.sampleRate));
    std::_Exit(1);
  }
  return played.get();
}

TEST(LowRates, EveryModuleTypePlaysAtAFewHertzAndBelowOne) {
  KeepMessagesQuiet();
  for (const std::vector<std::string>& types : ModuleTypeGroups()) {
    SCOPED_TRACE(types.front());
    const std::vector<std::uint8_t> project = WalledGroupProject(types)->Bytes();
    for (const float rate : {0.5f, 1.0f, 3.0f, 9.0f}) {
      EXPECT_TRUE(PlaysWithin(project, {rate, 64, 4})) << rate;
    }
  }
}

}  // namespace
}  // namespace effect_test
