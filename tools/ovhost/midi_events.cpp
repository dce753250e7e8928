/*
 * Gathers a block's short MIDI messages and presents them as the VstEvents list that a plug-in
 * takes. add may move the stored events as their vector grows, so events collects the pointers
 * afresh on each call, which belongs after the block's last add.
 */
#include "ovhost/midi_events.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ovhost {

void MidiEventList::add(VstInt32 deltaFrames, unsigned char status, unsigned char data1,
                        unsigned char data2) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = sizeof(VstMidiEvent);
  event.deltaFrames = deltaFrames;
  event.midiData[0] = static_cast<char>(status);
  event.midiData[1] = static_cast<char>(data1);
  event.midiData[2] = static_cast<char>(data2);
  midi_.push_back(event);
}

VstEvents* MidiEventList::events() {
  constexpr std::size_t pointersAt = offsetof(VstEvents, events);
  // An empty list still needs a whole VstEvents here, because one is constructed in these bytes.
  block_.assign(std::max(sizeof(VstEvents), pointersAt + midi_.size() * sizeof(VstEvent*)), 0);
  auto* list = new (block_.data()) VstEvents{};
  list->numEvents = static_cast<VstInt32>(midi_.size());
  for (std::size_t i = 0; i < midi_.size(); ++i) {
    auto* event = reinterpret_cast<VstEvent*>(&midi_[i]);
    // Pointers are copied by byte offset, as the list can be longer than the array VstEvents
    // declares.
    std::memcpy(block_.data() + pointersAt + i * sizeof event, &event, sizeof event);
  }
  return list;
}

}  // namespace ovhost
