// MIDI across the host border: host events to engine MIDI, and the patch's outgoing MIDI to the
// list the effect sends to the host after each block.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine_types.h"
#include "platform/vst/aeffect.h"

class midi_input;
class midi_output;

// The host's MIDI events of one block into the ring, each at block start + its deltaFrames (0
// for a zero or negative one). Events of other types are passed over.
void WriteHostMidi(const VstEvents& events, sample_clock block_start, midi_output& ring);

// A short message (status | data 1 << 8 | data 2 << 16) as the host's event at the offset. A
// program change or channel pressure carries 0xFF as data 2.
VstMidiEvent ToHostMidiEvent(int message, int delta_frames);

// The outgoing events with the VstEvents record that points to them. It grows in steps of ten
// events and never shrinks, so a warm list does not allocate.
class OutgoingMidiList {
 public:
  static constexpr int kGrowthStep = 10;

  OutgoingMidiList();

  void Clear() { count_ = 0; }
  void Append(const VstMidiEvent& event);
  int GetCount() const { return count_; }
  const VstMidiEvent& GetEvent(int index) const { return events_[static_cast<std::size_t>(index)]; }
  // The record over the events appended since the last Clear.
  VstEvents* GetEvents();

  // Takes the buffer's entries timed before block_start + n (those before the block at offset
  // 0); later ones stay for the next block.
  void TakeFromEngine(midi_input& buffer, sample_clock block_start, int n);

 private:
  void Grow();

  int count_ = 0;
  std::vector<VstMidiEvent> events_;
  // A VstEvents header followed by the pointers: two words of header, then one per event.
  std::unique_ptr<std::uintptr_t[]> record_;
};
