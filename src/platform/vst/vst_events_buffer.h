// The VstEvents record for MIDI handed across the VST interface in either direction: the effect's
// outgoing MIDI to its host, and a patch's MIDI to a hosted plug-in. The events live here by
// value; the storage grows in steps of ten and never shrinks, so a warm buffer does not allocate.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vst/aeffect.h"

class VstEventsBuffer {
 public:
  static constexpr int kGrowthStep = 10;

  VstEventsBuffer();

  void Clear() { count_ = 0; }
  void Add(const VstMidiEvent& event);
  // Room for that many events at once, so that adding up to it never allocates.
  void Reserve(int capacity);
  int GetCount() const { return count_; }
  int GetCapacity() const { return static_cast<int>(events_.size()); }
  const VstMidiEvent& GetEvent(int index) const { return events_[static_cast<std::size_t>(index)]; }
  // The record over the events added since the last Clear.
  VstEvents* GetEvents();

 private:
  void Grow(std::size_t capacity);

  int count_ = 0;
  std::vector<VstMidiEvent> events_;
  // A VstEvents header followed by the pointers: two words of header, then one per event.
  std::unique_ptr<std::uintptr_t[]> record_;
};
