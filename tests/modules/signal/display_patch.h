// A display module (meter, scope, monitor) on the engine test bench with a document of its own,
// and an application that records when the module asked for a panel refresh. The queue is
// drained (the queued mark cleared) at the start of every host block unless the test holds it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/engine_bench.h"

namespace signal_test {

class RefreshLog : public engine_test::FakeApplication {
 public:
  void QueueRefresh(Refreshable& item) override {
    FakeApplication::QueueRefresh(item);
    const auto& document = static_cast<const engine_test::FakeDocument&>(item);
    times.push_back(document.engine_object->GetSampleClock());
  }
  void Drain() {
    for (Refreshable* item : refreshes) item->ClearRefreshQueued();
    refreshes.clear();
  }

  // The module's clock at each request: the time of the event that asked, or the start of the
  // span whose routine did.
  std::vector<sample_clock> times;
};

inline engine_test::BenchConfig At44k(int host_block_size) {
  return {.sample_rate = 44100.0f, .host_block_size = host_block_size};
}

template <class Module>
struct DisplayPatch {
  explicit DisplayPatch(int host_block_size = 128, bool drain = true)
      : log(new RefreshLog),
        bench(At44k(host_block_size), std::unique_ptr<engine_test::FakeApplication>(log)),
        module(bench.AddWithDocument<Module>("Display")) {
    if (drain) bench.before_block = [this](int) { log->Drain(); };
  }

  RefreshLog* log;  // owned by the bench
  engine_test::EngineBench bench;
  Module& module;
};

}  // namespace signal_test
