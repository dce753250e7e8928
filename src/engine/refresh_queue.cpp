#include "engine/refresh_queue.h"

#include <algorithm>

namespace {

constexpr std::size_t kInitialRoom = 64;

}  // namespace

RefreshQueue::RefreshQueue() : room_(kInitialRoom) { items_.reserve(room_); }

void RefreshQueue::Add(Refreshable& item) {
  std::lock_guard lock(mutex_);
  items_.push_back(&item);
}

void RefreshQueue::RunPending() {
  // The fresh list is allocated here, before the lock, and swapped in: the audio thread keeps
  // finding room without allocating.
  std::vector<Refreshable*> taken;
  taken.reserve(room_);
  {
    std::lock_guard lock(mutex_);
    taken.swap(items_);
    for (Refreshable* item : taken) item->ClearRefreshQueued();
  }
  room_ = std::max(room_, taken.capacity());
  for (Refreshable* item : taken) item->Refresh();
}

void RefreshQueue::Clear() {
  std::lock_guard lock(mutex_);
  for (Refreshable* item : items_) item->ClearRefreshQueued();
  items_.clear();
}

std::size_t RefreshQueue::GetCount() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}
