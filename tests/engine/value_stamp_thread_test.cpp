// A stamped value's two halves travel together: readers on other threads never see one change's
// stamp with another's value, though a read writes nothing, and a store keeps the newest.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

#include "engine/value_stamp.h"

namespace {

// Each change's value names its stamp.
float ValueOf(std::uint64_t stamp) { return static_cast<float>(stamp % 100000); }

TEST(ValueStampThreadTest, ReadersSeeWholeChangesAndTheNewestStays) {
  constexpr int kWriters = 2;
  constexpr int kReaders = 2;
  constexpr int kChanges = 50000;
  AtomicStampedValue cell;
  std::atomic<int> torn{0};
  std::atomic<int> writing{kWriters};
  std::latch started(kWriters + kReaders);
  std::vector<std::thread> threads;
  for (int writer = 0; writer < kWriters; ++writer) {
    threads.emplace_back([&, writer] {
      started.arrive_and_wait();
      for (int change = 0; change < kChanges; ++change) {
        const std::uint64_t stamp = NextValueStamp();
        // Both kinds of change: a store of the newer and a plain exchange.
        if (writer == 0) {
          cell.StoreIfNewer({stamp, ValueOf(stamp)});
        } else {
          cell.Exchange({stamp, ValueOf(stamp)});
        }
      }
      writing.fetch_sub(1);
    });
  }
  for (int reader = 0; reader < kReaders; ++reader) {
    threads.emplace_back([&] {
      started.arrive_and_wait();
      while (writing.load() != 0) {
        const StampedValue seen = cell.Load();
        if (seen.stamp != 0 && seen.value != ValueOf(seen.stamp)) torn.fetch_add(1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(torn.load(), 0);
  const std::uint64_t newer = NextValueStamp();
  EXPECT_TRUE(cell.StoreIfNewer({newer, 1.5f}));
  EXPECT_FALSE(cell.StoreIfNewer({newer - 1, 2.5f}));
  EXPECT_EQ(cell.Load().value, 1.5f);
}

}  // namespace
