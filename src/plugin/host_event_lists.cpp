#include "plugin/host_event_lists.h"

bool HostEventLists::Keep(const VstEvents* list) {
  int count = count_.load(std::memory_order_acquire);
  do {
    if (count >= kCapacity) return false;
    // A drop between this store and the exchange below fails the exchange, and the list goes to
    // the first slot instead.
    lists_[static_cast<std::size_t>(count)].store(list, std::memory_order_relaxed);
  } while (!count_.compare_exchange_weak(count, count + 1, std::memory_order_release, std::memory_order_acquire));
  return true;
}

int HostEventLists::Take(Taken& taken) {
  const int count = count_.exchange(0, std::memory_order_acq_rel);
  for (int i = 0; i < count; ++i) {
    taken[static_cast<std::size_t>(i)] = lists_[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
  }
  return count;
}
