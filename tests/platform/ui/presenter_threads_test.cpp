// Messages from several threads while the editor's screen pumps and registers: each is shown
// once, none is lost, and the sink and the screen share nothing unguarded.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/os/messages.h"
#include "platform/ui/gui_lock.h"
#include "platform/ui/headless.h"
#include "platform/ui/message_box.h"

namespace {

using namespace platform::ui;

TEST(UiPresenterThreads, MessagesFromWorkersAreShownAtThePumpsOfTheWindowThread) {
  HeadlessScreen screen(200, 100);
  {
    const std::lock_guard lock(GuiLock());
    RegisterMessageScreen(screen.Get());
  }
  constexpr int kWorkers = 4;
  constexpr int kEach = 50;
  std::atomic<int> done{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) platform::os::ShowMessage("from a worker");
      ++done;
    });
  }
  int shown = 0;
  const auto pumpAndClose = [&] {
    const std::lock_guard lock(GuiLock());
    screen.Pump();
    shown += static_cast<int>(screen.Get().Popups().size());
    // Each box goes with its Return.
    while (!screen.Get().Popups().empty()) screen.Key(VK_RETURN);
  };
  while (done.load() < kWorkers) pumpAndClose();
  for (std::thread& t : workers) t.join();
  pumpAndClose();
  {
    const std::lock_guard lock(GuiLock());
    UnregisterMessageScreen(screen.Get());
  }
  EXPECT_EQ(shown, kWorkers * kEach);
}

}  // namespace
