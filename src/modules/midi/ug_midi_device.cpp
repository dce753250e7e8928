/*
 * Queues the MIDI input as events once per block and hands each MIDI event to the virtual
 * HandleMidi, which does nothing by default; other events go to the base.
 */
#include "modules/midi/ug_midi_device.h"

void ug_midi_device::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 3, "MIDI Channel");
  declarations.emplace_back(&midi_in_, "MIDI In", DR_IN, PT_MIDI, "0", "", 0, "");
}

void ug_midi_device::RunBlock(int sample_count) {
  if (midi_in_.GetSource() != nullptr) QueueMidiInput(midi_in_, channel_, 0);
  ug_base::RunBlock(sample_count);
}

void ug_midi_device::HandleEvent(ug_event& event) {
  if (event.type == UET_MIDI) {
    HandleMidi(event.time, event.param1);
  } else {
    ug_base::HandleEvent(event);
  }
}

void ug_midi_device::HandleMidi(sample_clock, int) {}
