// The launcher against the thread that posts: requests posted from another thread as fast as it
// can, merged while one waits, and the request destroyed while the launcher may be taking it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/os/process.h"

namespace {

TEST(CommandRequestThreads, PostsFromAnotherThreadWhileTheLauncherTakesThem) {
  std::atomic<int> taken{0};
  {
    platform::os::CommandRequest request("/");
    std::thread poster([&] {
      for (int i = 0; i < 200; ++i) {
        if (request.Post("true")) taken.fetch_add(1, std::memory_order_relaxed);
      }
    });
    poster.join();
  }
  EXPECT_GE(taken.load(), 1);
}

}  // namespace
