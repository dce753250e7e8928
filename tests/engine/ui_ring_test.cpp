// The ring of panel notifications: the window thread posts, the audio thread delivers.
#include "engine/ui_notify_ring.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <latch>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine_fixture.h"

namespace engine_test {
namespace {

constexpr int kBlock = 64;
// The panel keyboard's notices, whose value is the key.
constexpr int kKeyDown = 3;
constexpr int kKeyUp = 4;

// The engine half of a control: a notice asks it to take the value its document published.
class ControlStandIn : public ug_base {
 public:
  static constexpr int kChanged = 7;
  explicit ControlStandIn(const std::atomic<int>& published) : published_(published) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ControlStandIn>(published_); }
  void HandleUiNotify(int code, int value) override {
    if (code == kChanged) {
      value_ = published_.load();
      ++notices_;
    }
    ug_base::HandleUiNotify(code, value);
  }
  int value_ = 0;
  int notices_ = 0;

 private:
  const std::atomic<int>& published_;
};

// Times this thread gave up the processor of its own accord: it slept or waited.
long VoluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

class UiRingTest : public EngineFixture {
 protected:
  void SetUp() override {
    Build(kBlock);
    recorder = &Add<Recorder>(5);
  }
  void Begin() {
    Start();
    master.ProcessBlock(kBlock);
  }
  // The host calls the processing method again and the window thread has its idle calls, until
  // nothing waits for the engine.
  void ProcessAndIdleUntilDelivered() {
    for (;;) {
      master.ProcessBlock(kBlock);
      if (!master.HasUiBacklog()) break;
      master.FlushUiNotifications();
    }
    master.ProcessBlock(kBlock);
  }
  void FillRing() {
    for (int code = 1; code < UiNotifyRing::kSlots; ++code) recorder->PostUiNotify(100 + code, 0);
  }

  Recorder* recorder = nullptr;
};

TEST_F(UiRingTest, ADragWhileTheHostRunsNoBlockNeverSleepsAndEndsOnTheLastValue) {
  constexpr int kSteps = 5000;  // two controls: 10,000 notices
  constexpr long kMargin = 20;  // the sleeping ring gave up the processor on every post once full
  std::atomic<int> published_a{0};
  std::atomic<int> published_b{0};
  auto& a = Add<ControlStandIn>(6, published_a);
  auto& b = Add<ControlStandIn>(7, published_b);
  Begin();

  const long before = VoluntarySwitches();
  for (int step = 1; step <= kSteps; ++step) {
    published_a.store(step);
    a.PostUiNotify(ControlStandIn::kChanged, 0);
    published_b.store(-step);
    b.PostUiNotify(ControlStandIn::kChanged, 0);
    ASSERT_LE(VoluntarySwitches() - before, kMargin) << "the posting thread slept at step " << step;
  }
  ProcessAndIdleUntilDelivered();
  EXPECT_EQ(a.value_, kSteps);
  EXPECT_EQ(b.value_, -kSteps);
  EXPECT_LT(a.notices_ + b.notices_, UiNotifyRing::kSlots + 2) << "the waiting ones were merged";
  EXPECT_EQ(master.GetDroppedUiNotifications(), 0u);
}

TEST_F(UiRingTest, TheLastValueOfAControlArrivesAfterAFloodOfOtherNotices) {
  constexpr int kOthers = 120;
  std::atomic<int> published{0};
  auto& control = Add<ControlStandIn>(6, published);
  std::vector<Recorder*> others;
  for (int i = 0; i < kOthers; ++i) others.push_back(&Add<Recorder>(8));
  Begin();

  published.store(42);
  control.PostUiNotify(ControlStandIn::kChanged, 0);
  for (int i = 0; i < kOthers; ++i) others[static_cast<std::size_t>(i)]->PostUiNotify(9, i);
  ProcessAndIdleUntilDelivered();
  EXPECT_EQ(control.value_, 42);
  for (int i = 0; i < kOthers; ++i) {
    EXPECT_EQ(others[static_cast<std::size_t>(i)]->ui_notifications, (std::vector<std::pair<int, int>>{{9, i}}));
  }
  EXPECT_EQ(master.GetDroppedUiNotifications(), 0u);
}

TEST_F(UiRingTest, KeysPlayedWhileTheRingIsFullEndReleased) {
  Begin();
  FillRing();
  for (int round = 0; round < 50; ++round) {
    for (int note = 60; note < 64; ++note) {
      recorder->PostUiNotify(kKeyDown, note);
      recorder->PostUiNotify(kKeyUp, note);
    }
  }
  recorder->PostUiNotify(kKeyDown, 70);  // still held
  ProcessAndIdleUntilDelivered();

  std::map<int, int> held;  // note -> downs minus ups
  std::map<int, int> last;  // note -> the last code that arrived
  for (const auto& [code, value] : recorder->ui_notifications) {
    if (code != kKeyDown && code != kKeyUp) continue;
    held[value] += code == kKeyDown ? 1 : -1;
    EXPECT_TRUE(held[value] == 0 || held[value] == 1) << "note " << value << " pressed twice";
    last[value] = code;
  }
  EXPECT_EQ(last, (std::map<int, int>{{60, kKeyUp}, {61, kKeyUp}, {62, kKeyUp}, {63, kKeyUp}, {70, kKeyDown}}));
}

TEST_F(UiRingTest, OnlyWhatTheFullBacklogCannotTakeIsDroppedAndCounted) {
  Begin();
  FillRing();
  const int limit = static_cast<int>(UiNotifyRing::kBacklogLimit);
  for (int value = 0; value < limit; ++value) recorder->PostUiNotify(1000, value);
  EXPECT_EQ(master.GetDroppedUiNotifications(), 0u);
  recorder->PostUiNotify(1000, 5);  // merges with a waiting one
  recorder->PostUiNotify(1000, limit);
  EXPECT_EQ(master.GetDroppedUiNotifications(), 1u);

  ProcessAndIdleUntilDelivered();
  ASSERT_EQ(recorder->ui_notifications.size(), static_cast<std::size_t>(UiNotifyRing::kSlots - 1 + limit));
  EXPECT_EQ(recorder->ui_notifications.back(), std::make_pair(1000, 5));
}

TEST_F(UiRingTest, NoticesWaitingWhenTheEngineStopsAreForgotten) {
  Begin();
  FillRing();
  recorder->PostUiNotify(1000, 1);
  master.SetRunning(false);
  master.FlushUiNotifications();
  for (int block = 0; block < 3; ++block) master.ProcessBlock(kBlock);
  master.FlushUiNotifications();
  master.ProcessBlock(kBlock);
  EXPECT_EQ(recorder->ui_notifications.size(), static_cast<std::size_t>(UiNotifyRing::kSlots - 1));
}

TEST_F(UiRingTest, PosterAndConsumerThreadsKeepTheOrder) {
  constexpr int kPosts = 1200;
  constexpr int kPostsBeforeBlocks = 3 * UiNotifyRing::kSlots;
  Begin();
  const auto& received = recorder->ui_notifications;
  // The audio thread is held until the ring is full and notices wait beside it; from then on
  // both threads run as they are scheduled.
  std::latch ring_full(1);
  std::atomic<bool> all_in_ring{false};
  std::thread window([&] {
    for (int code = 1; code <= kPosts; ++code) {
      recorder->PostUiNotify(code, -code);
      if (code == kPostsBeforeBlocks) ring_full.count_down();
    }
    while (master.HasUiBacklog()) master.FlushUiNotifications();  // its idle calls
    all_in_ring.store(true);
  });
  std::thread audio([&] {
    ring_full.wait();
    while (received.empty() || received.back().first != kPosts) {
      const bool last_block = all_in_ring.load();
      master.ProcessBlock(kBlock);
      if (last_block) break;
    }
  });
  window.join();
  audio.join();

  ASSERT_EQ(received.size(), static_cast<std::size_t>(kPosts));
  for (std::size_t i = 0; i < received.size(); ++i) {
    EXPECT_EQ(received[i], std::make_pair(static_cast<int>(i) + 1, -static_cast<int>(i) - 1));
  }
  EXPECT_EQ(master.GetDroppedUiNotifications(), 0u);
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
