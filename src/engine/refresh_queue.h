// The queue through which the engine asks the window thread to refresh document objects (and
// the application, to show messages). The audio thread adds, the window thread drains, neither
// waiting nor allocating (a list through the items themselves).
#pragma once

#include <cstddef>

#include "engine/refreshable.h"
#include "engine/wait_list.h"

class RefreshQueue {
 public:
  RefreshQueue() = default;
  RefreshQueue(const RefreshQueue&) = delete;
  RefreshQueue& operator=(const RefreshQueue&) = delete;

  // Any thread. The item must have been marked queued by the adder
  // (Refreshable::MarkRefreshQueued): an item waits in the list at most once.
  void Add(Refreshable& item) { items_.AddMarked(item); }
  // Window thread. Refreshes every item that waits, in the order added, clearing its queued flag
  // just before its refresh. An item queued again by its own Refresh waits for the next drain.
  // A Refresh may reach the host, whose answer may drain again from inside it (an idle call): that
  // drain refreshes first the items this one has not reached yet.
  void RunPending() {
    items_.Drain([](Refreshable& item) { item.Refresh(); });
  }
  // Window thread, at engine teardown. Empties the queue without refreshing; the items' queued
  // flags are cleared, so they can be queued again.
  void Clear() { items_.Drop(); }
  // Any thread: whether an item waits (a dispatched call with nothing waiting reads only this).
  bool HasPending() const { return items_.HasWaiting(); }

  // Window thread (tests).
  std::size_t GetCount() const { return items_.Count(); }

 private:
  WaitList<Refreshable> items_{&Refreshable::refresh_link_};
};
