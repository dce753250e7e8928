#include "platform/vst/host_registry.h"

#include <stdexcept>

#include "platform/vst/hosted_effect.h"

namespace ov::vst {

HostRegistry& HostRegistry::instance() {
  static HostRegistry registry;
  return registry;
}

std::size_t HostRegistry::add(HostedEffect* host) {
  for (std::size_t slot = 0; slot < capacity; ++slot) {
    HostedEffect* expected = nullptr;
    if (slots_[slot].compare_exchange_strong(expected, host)) {
      std::size_t used = used_.load();
      while (used < slot + 1 && !used_.compare_exchange_weak(used, slot + 1)) {
      }
      return slot;
    }
  }
  throw std::length_error("too many plug-in instances");
}

void HostRegistry::remove(std::size_t slot) { slots_.at(slot).store(nullptr); }

HostedEffect* HostRegistry::find(const AEffect* effect) const {
  const std::size_t used = used_.load();
  if (effect != nullptr) {
    for (std::size_t slot = 0; slot < used; ++slot) {
      HostedEffect* host = slots_[slot].load();
      if (host != nullptr && host->effect() == effect) {
        return host;
      }
    }
  }
  for (std::size_t slot = 0; slot < used; ++slot) {
    HostedEffect* host = slots_[slot].load();
    if (host != nullptr && host->effect() == nullptr) {
      return host;
    }
  }
  return nullptr;
}

}  // namespace ov::vst
