/*
 * Lays out a variable-length VstEvents record in a byte buffer, its pointers aimed at the object's
 * own copies of the events.
 */
#include "support/midi_events_record.h"

#include <algorithm>
#include <cstddef>

namespace engine_test {

void MidiEventsRecord::Set(const std::vector<VstMidiEvent>& events) {
  events_ = events;
  // Three events take three pointer slots; none or one still takes two, the spare ones zeroed.
  record_.assign(offsetof(VstEvents, events) + sizeof(VstEvent*) * std::max<std::size_t>(events_.size(), 2), 0);
  Record()->numEvents = static_cast<VstInt32>(events_.size());
  auto* pointers = reinterpret_cast<VstEvent**>(record_.data() + offsetof(VstEvents, events));
  // Taken after events_ is assigned, since that may move its storage.
  for (std::size_t i = 0; i < events_.size(); ++i) pointers[i] = reinterpret_cast<VstEvent*>(&events_[i]);
}

VstMidiEvent Midi(int deltaFrames, int status, int data1, int data2) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = sizeof(VstMidiEvent);
  event.deltaFrames = deltaFrames;
  event.midiData[0] = static_cast<char>(status);
  event.midiData[1] = static_cast<char>(data1);
  event.midiData[2] = static_cast<char>(data2);
  return event;
}

}  // namespace engine_test
