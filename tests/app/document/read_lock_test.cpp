// Two projects read at once in one process: the second read waits until the first is done, and
// each sees its own document's version.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <latch>
#include <string>
#include <thread>

#include "app/document/project_fixture.h"
#include "platform/archive/archive.h"

namespace docbase_test {
namespace {

// True while the thread is blocked (sleeping or waiting in the kernel), from its stat record.
bool IsBlocked(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = line.rfind(')');  // the name may hold blanks and parentheses
  if (close == std::string::npos || close + 2 >= line.size()) return false;
  const char state = line[close + 2];
  return state == 'S' || state == 'D';
}

TEST(DocumentReadLockTest, ReadsInTwoThreadsTakeTurns) {
  std::atomic<int> reading{0};
  std::atomic<int> mostAtOnce{0};
  std::latch firstInside(1);
  std::atomic<pid_t> secondThread{0};
  ProbeContainer::onLoaded = [&](ProbeContainer&) {
    const int now = ++reading;
    int most = mostAtOnce.load();
    while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
    }
    if (now == 1 && secondThread.load() == 0) {
      // The first read holds here until the second one waits for it, or is inside as well.
      firstInside.count_down();
      while (secondThread.load() == 0) std::this_thread::yield();
      while (mostAtOnce.load() == 1 && !IsBlocked(secondThread.load())) std::this_thread::yield();
    }
    --reading;
  };
  const int versions[] = {94000, kCurrentDocumentVersion};
  int seen[2] = {};
  auto read = [&](int index) {
    TestDocument fixture;
    const auto bytes = EmptyProject({.version = versions[index], .rootClass = "ProbeContainer"});
    platform::archive::Archive ar = platform::archive::Archive::Loading(bytes.Data());
    if (index == 1) {
      firstInside.wait();
      secondThread.store(gettid());
    }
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
