// Two projects read at once in one process: the second read waits until the first is done, and
// each sees its own document's version.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/document/project_fixture.h"
#include "platform/archive/archive.h"

namespace docbase_test {
namespace {

TEST(DocumentReadLockTest, ReadsInTwoThreadsTakeTurns) {
  std::atomic<int> reading{0};
  std::atomic<int> mostAtOnce{0};
  ProbeContainer::onLoaded = [&](ProbeContainer&) {
    const int now = ++reading;
    int most = mostAtOnce.load();
    while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
    }
    // Long enough for the other thread's read to arrive here too if nothing held it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    --reading;
  };
  const int versions[] = {94000, kCurrentDocumentVersion};
  int seen[2] = {};
  std::atomic<int> ready{0};
  auto read = [&](int index) {
    TestDocument fixture;
    const auto bytes = EmptyProject({.version = versions[index], .rootClass = "ProbeContainer"});
    platform::archive::Archive ar = platform::archive::Archive::Loading(bytes.Data());
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
    ASSERT_TRUE(fixture.document.ReadDocument(ar));
    seen[index] = dynamic_cast<const ProbeContainer&>(*fixture.document.GetRootContainer()).documentVersionWhenLoaded;
  };
  std::thread first(read, 0);
  std::thread second(read, 1);
  first.join();
  second.join();
  ProbeContainer::onLoaded = nullptr;
  EXPECT_EQ(mostAtOnce.load(), 1);
  EXPECT_EQ(seen[0], versions[0]);
  EXPECT_EQ(seen[1], versions[1]);
}

}  // namespace
}  // namespace docbase_test
