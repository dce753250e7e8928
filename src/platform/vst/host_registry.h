// The process-wide list of host objects that route plug-in callbacks. Callbacks may come from any
// thread, the audio thread included, so lookups take no lock: each slot is one atomic pointer.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "platform/vst/aeffect.h"

namespace ov::vst {

class HostedEffect;

class HostRegistry {
 public:
  static constexpr std::size_t capacity = 1024;

  static HostRegistry& instance();

  // Answers the slot taken; throws std::length_error when every slot is in use.
  std::size_t add(HostedEffect* host);
  void remove(std::size_t slot);

  // The host holding effect; failing that, the first host whose plug-in is still inside its entry
  // point (it has no effect yet, and may call back with a null or unknown one); else null.
  HostedEffect* find(const AEffect* effect) const;

 private:
  std::array<std::atomic<HostedEffect*>, capacity> slots_{};
  std::atomic<std::size_t> used_{0};  // slots at and above this have never been taken
};

}  // namespace ov::vst
