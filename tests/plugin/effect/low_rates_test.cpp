// Every registered module type, a few at a time behind container walls, each feeding the next,
// played at rates of a few hertz, where the period of a repeating call (a second, a tenth of
// one, a meter's refresh) truncates to no sample, and below 1 Hz, which the effect refuses:
// every block returns. One program, so that the effect here is the only one reading the ".dat".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "plugin/effect/project_player.h"
#include "support/returns_within.h"

namespace effect_test {
namespace {

TEST(LowRates, EveryModuleTypePlaysAtAFewHertzAndBelowOne) {
  KeepMessagesQuiet();
  for (const std::vector<std::string>& types : ModuleTypeGroups()) {
    SCOPED_TRACE(types.front());
    const std::vector<std::uint8_t> project = WalledGroupProject(types)->Bytes();
    for (const float rate : {0.5f, 1.0f, 3.0f, 9.0f}) {
      EXPECT_TRUE(engine_test::ReturnsWithin(std::chrono::seconds(60), "a block at a low rate",
                                             [&] { return PlayProject(project, {rate, 64, 4}); }))
          << rate;
    }
  }
}

}  // namespace
}  // namespace effect_test
