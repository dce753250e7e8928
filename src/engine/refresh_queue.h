// The queue through which the engine asks the window thread to refresh document objects (and
// the application, to show messages). The audio thread adds, the window thread drains. The
// queue is a list through the items themselves: an add is one compare-and-swap on the head, a
// drain takes the whole list with one exchange, so the audio thread neither waits nor allocates.
#pragma once

#include <atomic>
#include <cstddef>

#include "engine/refreshable.h"

class RefreshQueue {
 public:
  RefreshQueue() = default;
  RefreshQueue(const RefreshQueue&) = delete;
  RefreshQueue& operator=(const RefreshQueue&) = delete;

  // Any thread. The item must have been marked queued by the adder
  // (Refreshable::MarkRefreshQueued): an item waits in the list at most once.
  void Add(Refreshable& item);
  // Window thread. Takes every item off, then refreshes each in the order added, clearing its
  // queued flag just before its refresh. An item queued again by its own Refresh waits for the
  // next drain. May be re-entered from inside a Refresh (a message box's loop calling idle).
  void RunPending();
  // Window thread, at engine teardown. Empties the queue without refreshing; the items' queued
  // flags are cleared, so they can be queued again.
  void Clear();
  // Any thread: whether an item waits (a dispatched call with nothing waiting reads only this).
  bool HasPending() const { return head_.load(std::memory_order_acquire) != nullptr; }

  // Window thread (tests).
  std::size_t GetCount() const;

 private:
  // The items taken off, oldest first.
  Refreshable* TakeAll();

  std::atomic<Refreshable*> head_{nullptr};  // newest first
};
