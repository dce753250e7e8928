/*
 * Keeps hosts in a fixed array of atomic slots that are claimed, searched and emptied without a
 * lock. A search raises a slot's busy count before reading its pointer, and a hit hands that count
 * to the Lease, which remove waits out.
 */
#include "platform/vst/host_registry.h"

#include <stdexcept>
#include <thread>

#include "platform/vst/hosted_effect.h"

namespace ov::vst {

HostRegistry& HostRegistry::instance() {
  static HostRegistry registry;
  return registry;
}

std::size_t HostRegistry::add(HostedEffect* host) {
  for (std::size_t slot = 0; slot < capacity; ++slot) {
    // Reset for each slot, since a failed exchange overwrites it with the occupant.
    HostedEffect* expected = nullptr;
    if (slots_[slot].host.compare_exchange_strong(expected, host)) {
      std::size_t used = used_.load();
      // Only ever raises the mark: taking slot 5 moves 3 to 6, but leaves an 8 set by another
      // thread alone.
      while (used < slot + 1 && !used_.compare_exchange_weak(used, slot + 1)) {
      }
      return slot;
    }
  }
  throw std::length_error("too many plug-in instances");
}

void HostRegistry::remove(std::size_t slot) {
  Slot& entry = slots_.at(slot);
  entry.host.store(nullptr);
  // A callback counts itself before it reads the pointer, so once the count is zero no callback
  // still holds this host.
  while (entry.busy.load() != 0) std::this_thread::yield();
}

template <class Test>
HostRegistry::Lease HostRegistry::findFirst(Test test) {
  const std::size_t used = used_.load();
  for (std::size_t slot = 0; slot < used; ++slot) {
    Slot& entry = slots_[slot];
    entry.busy.fetch_add(1);
    HostedEffect* host = entry.host.load();
    // The Lease now owes the decrement, so the one below is for misses only.
    if (host != nullptr && test(*host)) return Lease(host, &entry.busy);
    entry.busy.fetch_sub(1);
  }
  return {};
}

HostRegistry::Lease HostRegistry::find(const AEffect* effect) {
  if (effect != nullptr) {
    Lease holder = findFirst([effect](const HostedEffect& host) { return host.effect() == effect; });
    if (holder.get() != nullptr) return holder;
  }
  return findFirst([](const HostedEffect& host) { return host.effect() == nullptr; });
}

}  // namespace ov::vst
