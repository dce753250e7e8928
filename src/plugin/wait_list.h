// A list of items that wait for one thread's attention, linked through the items themselves (as
// the refresh queue is): an add is one compare-and-swap on the head and allocates nothing, a
// drain takes the whole list with one exchange, so the work a drain does is the count of items
// that wait, whatever the count of items there are. An item waits at most once.
#pragma once

#include <atomic>

template <class Item>
class WaitList {
 public:
  // The list's part of an item.
  struct Link {
    std::atomic<bool> waiting{false};
    Item* next = nullptr;
  };

  explicit WaitList(Link Item::* link) : link_(link) {}
  WaitList(const WaitList&) = delete;
  WaitList& operator=(const WaitList&) = delete;

  // Any thread: adds the item unless it waits already.
  void Add(Item& item) {
    Link& link = item.*link_;
    if (link.waiting.exchange(true, std::memory_order_acq_rel)) return;
    Item* head = head_.load(std::memory_order_relaxed);
    do {
      link.next = head;
    } while (!head_.compare_exchange_weak(head, &item, std::memory_order_release, std::memory_order_relaxed));
  }

  bool HasWaiting() const { return head_.load(std::memory_order_acquire) != nullptr; }

  // Takes every item off and hands each to `visit`, oldest first. Its mark falls just before, so
  // what the adder did before an add the visit sees, and an item added again during the visit
  // waits for the next drain. Drains may run on two threads, or one inside another: each takes
  // its own items.
  template <class Visit>
  void Drain(Visit&& visit) {
    Item* newest = head_.exchange(nullptr, std::memory_order_acquire);
    Item* item = nullptr;
    while (newest != nullptr) {
      Item* next = (newest->*link_).next;
      (newest->*link_).next = item;
      item = newest;
      newest = next;
    }
    while (item != nullptr) {
      Link& link = item->*link_;
      // Read before the mark falls: from then on an add may relink the item.
      Item* next = link.next;
      link.waiting.exchange(false, std::memory_order_acq_rel);
      visit(*item);
      item = next;
    }
  }

 private:
  Link Item::* link_;
  std::atomic<Item*> head_{nullptr};
};
