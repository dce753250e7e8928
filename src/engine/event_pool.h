// Events come from a pool made with the engine, so that processing does not allocate.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/ug_event.h"

class EventPool {
 public:
  explicit EventPool(std::size_t initial_capacity);
  EventPool(const EventPool&) = delete;
  EventPool& operator=(const EventPool&) = delete;

  // A cleared event. When every event is in use the pool grows by another chunk rather than
  // lose the event; a well-sized pool never grows while the engine runs.
  ug_event* Allocate();
  void Release(ug_event* event);
  // Window thread, while the engine is built or opens: at least that many events in all.
  void Reserve(std::size_t capacity);

  std::size_t GetCapacity() const { return capacity_; }
  std::size_t GetInUse() const { return in_use_; }

 private:
  void AddChunk(std::size_t count);

  std::vector<std::unique_ptr<ug_event[]>> chunks_;
  ug_event* free_list_ = nullptr;
  std::size_t chunk_size_;
  std::size_t capacity_ = 0;
  std::size_t in_use_ = 0;
};
