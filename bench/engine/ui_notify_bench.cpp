// What a panel notification costs the window thread: posting into a ring that the audio thread
// empties every few posts, and posting while the host calls no processing, when the ring is full
// and the drags of a few controls merge beside it. Neither ever waits for the audio thread.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/ov_audio_master.h"
#include "support/bench_modules.h"
#include "support/fake_application.h"
#include "support/test_container.h"

namespace {

constexpr int kBlock = 64;
constexpr int kControls = 4;
constexpr int kNoticeCode = 2;  // one the modules ignore

struct Engine {
  Engine() {
    master.SetSubBlockSize(kBlock);
    root.SetAudioMaster(&master);
    for (int i = 0; i < kControls; ++i) controls.push_back(&root.Add<engine_test::ConstantFeed>(10 + i));
    master.Start(root);
    master.SetRunning(true);
    master.ProcessBlock(kBlock);
  }
  void Post(std::int64_t step) { controls[static_cast<std::size_t>(step % kControls)]->PostUiNotify(kNoticeCode, 0); }

  engine_test::FakeApplication application;
  OvAudioMaster master{application};
  engine_test::TestContainer root;  // destroyed before the master
  std::vector<ug_base*> controls;
};

void BM_PostWhileBlocksRun(benchmark::State& state) {
  Engine engine;
  std::int64_t step = 0;
  for (auto _ : state) {
    engine.Post(step);
    if (++step % 8 == 0) engine.master.ProcessBlock(kBlock);
  }
  state.SetItemsProcessed(step);
}
BENCHMARK(BM_PostWhileBlocksRun);

void BM_PostWhileNoBlockRuns(benchmark::State& state) {
  Engine engine;
  std::int64_t step = 0;
  for (auto _ : state) engine.Post(step++);
  state.SetItemsProcessed(step);
  state.counters["dropped"] = static_cast<double>(engine.master.GetDroppedUiNotifications());
}
BENCHMARK(BM_PostWhileNoBlockRuns);

}  // namespace
