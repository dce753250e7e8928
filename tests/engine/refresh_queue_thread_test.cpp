// The audio thread adds while the window thread drains.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/refresh_queue.h"

namespace {

class Counted : public Refreshable {
 public:
  void Refresh() override { refreshed.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int> refreshed{0};
};

TEST(RefreshQueueThreadTest, EveryRequestIsServedWhileTheWindowThreadDrains) {
  RefreshQueue queue;
  std::vector<Counted> items(16);
  std::atomic<bool> done{false};
  std::atomic<int> queued{0};
  std::thread audio([&] {
    for (int round = 0; round < 2000; ++round) {
      for (Counted& item : items) {
        if (item.MarkRefreshQueued()) {
          queue.Add(item);
          queued.fetch_add(1, std::memory_order_relaxed);
        }
      }
    }
    done.store(true);
  });
  while (!done.load()) queue.RunPending();
  audio.join();
  queue.RunPending();
  int refreshed = 0;
  for (const Counted& item : items) {
    refreshed += item.refreshed.load();
    EXPECT_FALSE(item.IsRefreshQueued());
  }
  EXPECT_EQ(refreshed, queued.load());
}

}  // namespace
