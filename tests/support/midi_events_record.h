// MIDI events in a VstEvents record, as a host passes them with effProcessEvents.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vst/aeffect.h"

namespace engine_test {

class MidiEventsRecord {
 public:
  explicit MidiEventsRecord(const std::vector<VstMidiEvent>& events = {}) { Set(events); }
  // The record points into the events: a copy would point into the original's.
  MidiEventsRecord(const MidiEventsRecord&) = delete;
  MidiEventsRecord& operator=(const MidiEventsRecord&) = delete;
  // New events in the room the last ones left (nothing allocated when they fit).
  void Set(const std::vector<VstMidiEvent>& events);
  VstEvents* Record() { return reinterpret_cast<VstEvents*>(record_.data()); }

 private:
  std::vector<VstMidiEvent> events_;
  std::vector<std::uint8_t> record_;
};

VstMidiEvent Midi(int deltaFrames, int status, int data1, int data2);

}  // namespace engine_test
