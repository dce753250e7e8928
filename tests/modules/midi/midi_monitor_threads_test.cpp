// Two instances open their first monitors on threads of their own at once: the controller names
// that every monitor shows are built for the process once, whichever opens first.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "modules/midi/midi_shared.h"
#include "modules/midi/ug_midi_monitor.h"
#include "modules/signal/ug_monitor.h"
#include "support/engine_bench.h"

namespace {

TEST(MidiMonitorThreads, MonitorsOpenedAtOnceShareOneBuildOfTheNames) {
  constexpr int kInstances = 2;
  std::vector<std::unique_ptr<engine_test::EngineBench>> benches;
  for (int i = 0; i < kInstances; ++i) {
    benches.push_back(std::make_unique<engine_test::EngineBench>());
    if (i == 0) {
      benches.back()->Add<ug_midi_monitor>();
    } else {
      benches.back()->Add<ug_monitor>();
    }
  }
  std::latch start(kInstances);
  std::vector<std::thread> threads;
  for (auto& bench : benches) {
    threads.emplace_back([&start, &bench] {
      start.arrive_and_wait();
      bench->Start();
    });
  }
  for (std::thread& thread : threads) thread.join();

  char out[96];
  EXPECT_EQ(FormatMidiMonitorLine(0xB0 | 7 << 8 | 100 << 16, -1, out, sizeof out), "C 1 Cntlr: 7 - Volume (100)\n");
  EXPECT_EQ(MidiControllerNames()[127], "127 - Polyphonic");
}

}  // namespace
