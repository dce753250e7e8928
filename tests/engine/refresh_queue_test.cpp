#include "engine/refresh_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace engine_test {
namespace {

class Item : public Refreshable {
 public:
  void Refresh() override {
    ++refreshed;
    if (on_refresh) on_refresh();
  }
  int refreshed = 0;
  std::function<void()> on_refresh;
};

// What ug_base::RequestGuiUpdate does: queue only an item that is not waiting yet.
void Request(RefreshQueue& queue, Item& item) {
  if (item.MarkRefreshQueued()) queue.Add(item);
}

TEST(RefreshQueueTest, AnItemWaitsOnceHoweverOftenItIsAskedFor) {
  RefreshQueue queue;
  Item a;
  Item b;
  for (int i = 0; i < 3; ++i) {
    Request(queue, a);
    Request(queue, b);
  }
  EXPECT_EQ(queue.GetCount(), 2u);
  queue.RunPending();
  EXPECT_EQ(a.refreshed, 1);
  EXPECT_EQ(b.refreshed, 1);
  EXPECT_FALSE(a.IsRefreshQueued());
  EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(RefreshQueueTest, RefreshesInQueueOrder) {
  RefreshQueue queue;
  std::vector<int> order;
  Item items[3];
  for (int i : {2, 0, 1}) {
    items[i].on_refresh = [&order, i] { order.push_back(i); };
    Request(queue, items[i]);
  }
  queue.RunPending();
  EXPECT_EQ(order, (std::vector<int>{2, 0, 1}));
}

TEST(RefreshQueueTest, ClearDropsTheItemsWhichCanBeQueuedAgain) {
  RefreshQueue queue;
  Item a;
  Request(queue, a);
  queue.Clear();
  EXPECT_EQ(queue.GetCount(), 0u);
  EXPECT_FALSE(a.IsRefreshQueued());
  queue.RunPending();
  EXPECT_EQ(a.refreshed, 0);
  Request(queue, a);
  queue.RunPending();
  EXPECT_EQ(a.refreshed, 1);
}

// No lock is held while an item refreshes: it may queue itself again (for the next drain), and
// a refresh that runs the idle handler (a message box's loop) may drain the queue again.
TEST(RefreshQueueTest, RefreshRunsWithoutTheLock) {
  RefreshQueue queue;
  Item requeued;
  Item nested;
  Item reentering;
  requeued.on_refresh = [&] { Request(queue, requeued); };
  reentering.on_refresh = [&] {
    Request(queue, nested);
    queue.RunPending();
  };
  Request(queue, requeued);
  Request(queue, reentering);
  queue.RunPending();
  EXPECT_EQ(nested.refreshed, 1);
  // The re-entered drain found requeued waiting again and refreshed it.
  EXPECT_EQ(requeued.refreshed, 2);
  EXPECT_TRUE(requeued.IsRefreshQueued());
  EXPECT_EQ(queue.GetCount(), 1u);
}

// A refresh may reach the host, whose answer drains again (an idle call): that drain refreshes
// first what the outer one took and had not reached, so none of it is acted on after newer news.
TEST(RefreshQueueTest, ADrainInsideARefreshTakesWhatTheOuterOneHadNotReachedFirst) {
  RefreshQueue queue;
  std::vector<int> order;
  Item items[4];
  for (int i = 0; i < 4; ++i) items[i].on_refresh = [&order, i] { order.push_back(i); };
  items[0].on_refresh = [&] {
    order.push_back(0);
    Request(queue, items[3]);
    EXPECT_TRUE(queue.HasPending());
    queue.RunPending();
    EXPECT_FALSE(queue.HasPending());
  };
  for (int i = 0; i < 3; ++i) Request(queue, items[i]);
  queue.RunPending();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(queue.GetCount(), 0u);
}

// A teardown inside a refresh drops what the outer drain had not reached.
TEST(RefreshQueueTest, AClearInsideARefreshEndsTheOuterDrain) {
  RefreshQueue queue;
  Item items[2];
  items[0].on_refresh = [&] { queue.Clear(); };
  for (Item& item : items) Request(queue, item);
  queue.RunPending();
  EXPECT_EQ(items[1].refreshed, 0);
  EXPECT_FALSE(items[1].IsRefreshQueued());
  EXPECT_FALSE(queue.HasPending());
}

}  // namespace
}  // namespace engine_test
