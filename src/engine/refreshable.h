// An object that the window thread refreshes at idle time on request from the engine.
#pragma once

#include "engine/wait_list.h"

class RefreshQueue;

class Refreshable {
 public:
  virtual ~Refreshable() = default;
  virtual void Refresh() = 0;

  // True while the object waits in a refresh queue. The engine marks it (audio thread) and the
  // queue clears it (window thread), hence atomic.
  bool IsRefreshQueued() const { return refresh_link_.waiting.load(std::memory_order_acquire); }
  // Marks the object queued; false when it already was.
  bool MarkRefreshQueued() { return !refresh_link_.waiting.exchange(true, std::memory_order_acq_rel); }
  void ClearRefreshQueued() { refresh_link_.waiting.store(false, std::memory_order_release); }

 private:
  friend class RefreshQueue;

  // The queue's link while the object waits: the queue is a list of its items, so adding
  // neither locks nor allocates.
  WaitLink<Refreshable> refresh_link_;
};
