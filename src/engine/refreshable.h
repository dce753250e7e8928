// An object that the window thread refreshes at idle time on request from the engine.
#pragma once

#include <atomic>

class RefreshQueue;

class Refreshable {
 public:
  virtual ~Refreshable() = default;
  virtual void Refresh() = 0;

  // True while the object waits in a refresh queue. The engine marks it (audio thread) and the
  // queue clears it (window thread), hence atomic.
  bool IsRefreshQueued() const { return refresh_queued_.load(std::memory_order_acquire); }
  // Marks the object queued; false when it already was.
  bool MarkRefreshQueued() { return !refresh_queued_.exchange(true, std::memory_order_acq_rel); }
  void ClearRefreshQueued() { refresh_queued_.store(false, std::memory_order_release); }

 private:
  friend class RefreshQueue;

  std::atomic<bool> refresh_queued_{false};
  // The queue's link while the object waits: the queue is a list of its items, so adding
  // neither locks nor allocates.
  Refreshable* refresh_next_ = nullptr;
};
