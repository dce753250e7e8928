// The ring of panel notifications: the window thread posts, the audio thread delivers.
#include "engine/ui_notify_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine_fixture.h"

namespace engine_test {
namespace {

class UiRingTest : public EngineFixture {
 protected:
  void SetUp() override {
    Build(64);
    recorder = &Add<Recorder>(5);
    Start();
    master.ProcessBlock(64);
  }

  // Audio thread side: blocks until the notification with this code arrived or time ran out.
  void ProcessUntilCode(int code, std::chrono::milliseconds pause_every_3rd) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int block = 1; std::chrono::steady_clock::now() < deadline; ++block) {
      master.ProcessBlock(64);
      if (!recorder->ui_notifications.empty() && recorder->ui_notifications.back().first == code) return;
      std::this_thread::sleep_for(block % 3 == 0 ? pause_every_3rd : std::chrono::milliseconds(1));
    }
  }

  Recorder* recorder = nullptr;
};

TEST_F(UiRingTest, FullRingWaitsAboutFiftyMillisecondsThenDropsTheOldest) {
  for (int code = 1; code < UiNotifyRing::kSlots; ++code) recorder->PostUiNotify(code, 0);
  const auto before = std::chrono::steady_clock::now();
  recorder->PostUiNotify(UiNotifyRing::kSlots, 0);  // the 80th finds the ring full
  const auto waited = std::chrono::steady_clock::now() - before;
  EXPECT_GE(waited, std::chrono::milliseconds(50));
  EXPECT_LT(waited, std::chrono::milliseconds(250));

  master.ProcessBlock(64);
  ASSERT_EQ(recorder->ui_notifications.size(), static_cast<std::size_t>(UiNotifyRing::kSlots - 1));
  EXPECT_EQ(recorder->ui_notifications.front().first, 2);
  EXPECT_EQ(recorder->ui_notifications.back().first, UiNotifyRing::kSlots);
}

TEST_F(UiRingTest, PosterAndConsumerThreadsKeepTheOrder) {
  constexpr int kPosts = 1200;
  std::thread window([this] {
    for (int code = 1; code <= kPosts; ++code) recorder->PostUiNotify(code, -code);
  });
  // Long pauses fill the ring, so that the poster drops entries while the consumer takes them.
  std::thread audio([this] { ProcessUntilCode(kPosts, std::chrono::milliseconds(70)); });
  window.join();
  audio.join();

  const auto& received = recorder->ui_notifications;
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back().first, kPosts);
  EXPECT_LT(received.size(), static_cast<std::size_t>(kPosts)) << "the pauses should have filled the ring";
  for (std::size_t i = 0; i < received.size(); ++i) {
    EXPECT_EQ(received[i].second, -received[i].first);
    if (i > 0) {
      EXPECT_LT(received[i - 1].first, received[i].first);
    }
  }
}

TEST(UiNotifyRingTest, TakesNothingFromAnEmptyRing) {
  UiNotifyRing ring;
  UiNotification out;
  EXPECT_FALSE(ring.Take(out));
  ring.Post({nullptr, 4, 5});
  ASSERT_TRUE(ring.Take(out));
  EXPECT_EQ(out.code, 4);
  EXPECT_FALSE(ring.Take(out));
}

}  // namespace
}  // namespace engine_test
