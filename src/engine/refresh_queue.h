// The queue through which the engine asks the window thread to refresh document objects (and
// the application, to show messages). The audio thread adds, the window thread drains. The
// mutex guards only the list and the queued flags: no Refresh runs while it is held, so the
// audio thread waits at most for one list operation.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/refreshable.h"

class RefreshQueue {
 public:
  RefreshQueue();
  RefreshQueue(const RefreshQueue&) = delete;
  RefreshQueue& operator=(const RefreshQueue&) = delete;

  // Audio thread. Appends the item without testing its queued flag: the adder does that
  // (Refreshable::MarkRefreshQueued), except for the application, which may wait more than once.
  // Does not allocate while the queue stays within the room the last drain left.
  void Add(Refreshable& item);
  // Window thread. Takes every item off in order, clearing its queued flag, and then, with the
  // lock released, refreshes each. An item queued again by its own Refresh waits for the next
  // drain. May be re-entered from inside a Refresh (a message box's loop calling idle).
  void RunPending();
  // Window thread, at engine teardown. Empties the queue without refreshing; the items' queued
  // flags are cleared, so they can be queued again.
  void Clear();

  std::size_t GetCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Refreshable*> items_;
  std::size_t room_;  // window thread only: the capacity each drain leaves behind
};
