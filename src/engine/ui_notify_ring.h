// The ring through which the window thread hands panel notifications to the running engine.
// One producer (the window thread) and one consumer (the audio thread); neither takes a lock.
#pragma once

#include <atomic>
#include <cstdint>

class ug_base;

struct UiNotification {
  ug_base* target = nullptr;
  int code = 0;
  int value = 0;
};

class UiNotifyRing {
 public:
  static constexpr int kSlots = 80;             // at most kSlots - 1 entries wait
  static constexpr int kFullWaits = 50;         // sleeps of 1 ms while the ring is full

  // Window thread. While the ring is full, waits up to kFullWaits ms for the consumer, then drops
  // the oldest waiting entry.
  void Post(const UiNotification& notification);
  // Audio thread. Takes the oldest waiting entry; false when none waits.
  bool Take(UiNotification& out);

 private:
  struct Slot {
    std::atomic<ug_base*> target{nullptr};
    std::atomic<int> code{0};
    std::atomic<int> value{0};
  };

  bool IsFull(std::uint64_t write) const;
  void DropOldest(std::uint64_t write);

  // Positions count entries since the ring was made; slot = position % kSlots. Being 64-bit they
  // never come round again, so a failed compare-exchange on read_ always means the producer
  // dropped the entry the consumer was copying.
  std::atomic<std::uint64_t> read_{0};   // next entry to take
  std::atomic<std::uint64_t> write_{0};  // next entry to write
  Slot slots_[kSlots];
};
