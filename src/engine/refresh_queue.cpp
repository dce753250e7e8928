/*
 * Keeps the waiting items in a lock-free list threaded through the items, newest at the head. A
 * drain detaches the whole list in one exchange, reverses it into the order of adding and walks
 * it, so an item added meanwhile starts a new list for the next drain.
 */
#include "engine/refresh_queue.h"

void RefreshQueue::Add(Refreshable& item) {
  Refreshable* head = head_.load(std::memory_order_relaxed);
  do {
    item.refresh_next_ = head;
  } while (!head_.compare_exchange_weak(head, &item, std::memory_order_release, std::memory_order_relaxed));
}

Refreshable* RefreshQueue::TakeAll() {
  // Acquire pairs with the release in Add, so the links the adders wrote are visible here.
  Refreshable* newest = head_.exchange(nullptr, std::memory_order_acquire);
  Refreshable* oldest = nullptr;
  while (newest != nullptr) {
    Refreshable* next = newest->refresh_next_;
    newest->refresh_next_ = oldest;
    oldest = newest;
    newest = next;
  }
  return oldest;
}

void RefreshQueue::RunPending() {
  Refreshable* item = TakeAll();
  while (item != nullptr) {
    // Read before the flag falls: from then on an add may relink the item.
    Refreshable* next = item->refresh_next_;
    item->ClearRefreshQueued();
    item->Refresh();
    item = next;
  }
}

void RefreshQueue::Clear() {
  Refreshable* item = TakeAll();
  while (item != nullptr) {
    Refreshable* next = item->refresh_next_;
    item->ClearRefreshQueued();
    item = next;
  }
}

std::size_t RefreshQueue::GetCount() const {
  std::size_t count = 0;
  for (const Refreshable* item = head_.load(std::memory_order_acquire); item != nullptr; item = item->refresh_next_) {
    ++count;
  }
  return count;
}
