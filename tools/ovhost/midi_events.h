// A block's MIDI for the host to send: owns the events and the VstEvents list pointing at them.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/vst/aeffect.h"

namespace ovhost {

class MidiEventList {
 public:
  void clear() { midi_.clear(); }
  void add(VstInt32 deltaFrames, unsigned char status, unsigned char data1, unsigned char data2);
  bool empty() const { return midi_.empty(); }
  std::size_t size() const { return midi_.size(); }

  // Valid until the list changes.
  VstEvents* events();

 private:
  std::vector<VstMidiEvent> midi_;
  std::vector<unsigned char> block_;  // the VstEvents header, then one pointer per event
};

}  // namespace ovhost
