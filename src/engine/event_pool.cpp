/*
 * Hands out events from chunks threaded onto one free list through their own next links; chunks
 * stay allocated until the pool goes, so event addresses never move.
 */
#include "engine/event_pool.h"

#include <algorithm>

EventPool::EventPool(std::size_t initial_capacity) : chunk_size_(std::max<std::size_t>(initial_capacity, 16)) {
  AddChunk(chunk_size_);
}

void EventPool::AddChunk(std::size_t count) {
  chunks_.push_back(std::make_unique<ug_event[]>(count));
  ug_event* chunk = chunks_.back().get();
  for (std::size_t i = 0; i < count; ++i) {
    chunk[i].next = free_list_;
    free_list_ = &chunk[i];
  }
  capacity_ += count;
}

void EventPool::Reserve(std::size_t capacity) {
  if (capacity > capacity_) AddChunk(capacity - capacity_);
}

ug_event* EventPool::Allocate() {
  if (free_list_ == nullptr) AddChunk(chunk_size_);
  ug_event* event = free_list_;
  free_list_ = event->next;
  *event = ug_event{};
  event->pool = this;
  ++in_use_;
  return event;
}

// The event must already be off its queue: both links are overwritten here.
void EventPool::Release(ug_event* event) {
  event->prev = nullptr;
  event->next = free_list_;
  free_list_ = event;
  --in_use_;
}
