// The host's event lists for the coming block. effProcessEvents on the audio thread keeps each
// list after those kept before it; the processing call takes them all, in order, and reads them
// in place; a resume on the window thread drops them. The two threads share the lists through
// atomics alone: the audio thread never waits.
#pragma once

#include <array>
#include <atomic>

#include "platform/vst/aeffect.h"
#include "plugin/host_midi.h"

class HostEventLists {
 public:
  static constexpr int kCapacity = HostMidiQueue::kMaxLists;
  using Taken = std::array<const VstEvents*, kCapacity>;

  // Audio thread: false (the list is not kept) when kCapacity lists wait for the block already.
  bool Keep(const VstEvents* list);
  // Any thread.
  void Drop() { count_.store(0, std::memory_order_release); }
  // Audio thread, at the processing call: the count of lists now in taken; none waits after it.
  int Take(Taken& taken);

 private:
  std::array<std::atomic<const VstEvents*>, kCapacity> lists_{};
  std::atomic<int> count_{0};
};
