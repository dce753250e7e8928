// A list of items that wait for one thread's attention, linked through the items themselves: an
// add is one compare-and-swap on the head and allocates nothing, and a drain visits the items
// that wait, whatever the count of items there are. An item waits at most once.
//
// A visit may reach the host, whose answer may drain the list again from inside it: that drain
// visits first what the outer one took and has not visited yet, then what was added since, so
// nothing taken before a visit is acted on after what the answer changed.
#pragma once

#include <atomic>
#include <cstddef>

// The list's part of an item.
template <class Item>
struct WaitLink {
  std::atomic<bool> waiting{false};
  Item* next = nullptr;
};

template <class Item>
class WaitList {
 public:
  using Link = WaitLink<Item>;

  explicit WaitList(Link Item::* link) : link_(link) {}
  WaitList(const WaitList&) = delete;
  WaitList& operator=(const WaitList&) = delete;

  // Any thread: adds the item unless it waits already.
  void Add(Item& item) {
    if (!(item.*link_).waiting.exchange(true, std::memory_order_acq_rel)) Push(item);
  }
  // Any thread: adds an item that the adder marked waiting itself (to tell whether it waited).
  void AddMarked(Item& item) { Push(item); }

  // Any thread.
  bool HasWaiting() const {
    return head_.load(std::memory_order_acquire) != nullptr || taken_.load(std::memory_order_acquire) != nullptr;
  }

  // One thread at a time (the list's drainer): hands each waiting item to `visit`, oldest first.
  // Its mark falls just before, so what the adder did before an add the visit sees, and an item
  // added again during its visit waits for the next drain (or one inside a later visit).
  template <class Visit>
  void Drain(Visit&& visit) {
    TakeAdded();
    while (Item* item = taken_.load(std::memory_order_relaxed)) {
      Link& link = item->*link_;
      // Read before the mark falls: from then on an add may relink the item.
      taken_.store(link.next, std::memory_order_release);
      if (link.next == nullptr) last_taken_ = nullptr;
      link.waiting.store(false, std::memory_order_release);
      visit(*item);
    }
  }

  // The drainer: every item leaves unvisited, and can be added again.
  void Drop() {
    TakeAdded();
    Item* item = taken_.exchange(nullptr, std::memory_order_acq_rel);
    last_taken_ = nullptr;
    while (item != nullptr) {
      Link& link = item->*link_;
      Item* next = link.next;
      link.waiting.store(false, std::memory_order_release);
      item = next;
    }
  }

  // The drainer (tests).
  std::size_t Count() const {
    std::size_t count = 0;
    for (const Item* item = head_.load(std::memory_order_acquire); item != nullptr; item = (item->*link_).next) ++count;
    for (const Item* item = taken_.load(std::memory_order_acquire); item != nullptr; item = (item->*link_).next) ++count;
    return count;
  }

 private:
  void Push(Item& item) {
    Link& link = item.*link_;
    Item* head = head_.load(std::memory_order_relaxed);
    do {
      link.next = head;
    } while (!head_.compare_exchange_weak(head, &item, std::memory_order_release, std::memory_order_relaxed));
  }

  // The drainer: what was added since, oldest first, behind what a drain took before.
  void TakeAdded() {
    Item* newest = head_.exchange(nullptr, std::memory_order_acquire);
    if (newest == nullptr) return;
    Item* oldest = nullptr;
    Item* last = newest;
    while (newest != nullptr) {
      Item* next = (newest->*link_).next;
      (newest->*link_).next = oldest;
      oldest = newest;
      newest = next;
    }
    if (last_taken_ != nullptr) {
      (last_taken_->*link_).next = oldest;
    } else {
      taken_.store(oldest, std::memory_order_release);
    }
    last_taken_ = last;
  }

  Link Item::* link_;
  std::atomic<Item*> head_{nullptr};  // added, newest first
  // Taken by a drain and not visited yet, oldest first; its last. Written by the drainer only.
  std::atomic<Item*> taken_{nullptr};
  Item* last_taken_ = nullptr;
};
