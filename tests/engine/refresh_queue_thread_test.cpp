// The audio thread (and a second thread, as messages may come from anywhere) adds while the
// window thread drains.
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
  // Sized once and never grown: the atomics cannot be copied, and the queue refers to the items
  // where they stand.
  std::vector<Counted> items(16);
  std::atomic<int> running{2};
  std::atomic<int> queued{0};
  const auto add = [&] {
    for (int round = 0; round < 2000; ++round) {
      for (Counted& item : items) {
        // Only one thread gets true until a drain clears the mark, so each Add stands for one
        // refresh.
        if (item.MarkRefreshQueued()) {
          queue.Add(item);
          queued.fetch_add(1, std::memory_order_relaxed);
        }
      }
    }
    running.fetch_sub(1);
  };
  std::thread audio(add);
  std::thread other(add);
  while (running.load() != 0) queue.RunPending();
  audio.join();
  other.join();
  // Takes what was added after the loop's last drain and before both threads had finished.
  queue.RunPending();
  int refreshed = 0;
  for (const Counted& item : items) {
    refreshed += item.refreshed.load();
    EXPECT_FALSE(item.IsRefreshQueued());
  }
  // Equal only if no request was lost or served twice.
  EXPECT_EQ(refreshed, queued.load());
}

}  // namespace
