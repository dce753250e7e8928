#include "engine/ui_notify_ring.h"

#include <chrono>
#include <thread>

bool UiNotifyRing::IsFull(std::uint64_t write) const {
  return write - read_.load(std::memory_order_acquire) >= kSlots - 1;
}

void UiNotifyRing::DropOldest(std::uint64_t write) {
  std::uint64_t read = read_.load(std::memory_order_acquire);
  // A failed exchange reloads read; the consumer may have made room meanwhile.
  while (write - read >= kSlots - 1 &&
         !read_.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel)) {
  }
}

void UiNotifyRing::Post(const UiNotification& notification) {
  const std::uint64_t write = write_.load(std::memory_order_relaxed);
  for (int waits = 0; IsFull(write); ++waits) {
    if (waits == kFullWaits) {
      DropOldest(write);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Slot& slot = slots_[write % kSlots];
  slot.target.store(notification.target, std::memory_order_relaxed);
  slot.code.store(notification.code, std::memory_order_relaxed);
  slot.value.store(notification.value, std::memory_order_relaxed);
  write_.store(write + 1, std::memory_order_release);
}

bool UiNotifyRing::Take(UiNotification& out) {
  std::uint64_t read = read_.load(std::memory_order_acquire);
  while (read != write_.load(std::memory_order_acquire)) {
    const Slot& slot = slots_[read % kSlots];
    const UiNotification copy{slot.target.load(std::memory_order_relaxed),
                              slot.code.load(std::memory_order_relaxed),
                              slot.value.load(std::memory_order_relaxed)};
    // Only an entry still unclaimed counts; one the producer dropped meanwhile is passed over.
    if (read_.compare_exchange_strong(read, read + 1, std::memory_order_acq_rel)) {
      out = copy;
      return true;
    }
  }
  return false;
}
