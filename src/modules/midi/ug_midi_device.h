// Base of the channel-filtered MIDI modules: messages of its channel (all for -1) and every
// system message reach HandleMidi, each at its own time.
#pragma once

#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"

inline constexpr const char* kMidiChannelList = "All=-1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";

class ug_midi_device : public ug_base {
 public:
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void RunBlock(int sample_count) override;
  void HandleEvent(ug_event& event) override;
  // The message's data bytes may carry a top bit: read them with MidiData1 / MidiData2.
  virtual void HandleMidi(sample_clock time, int message);

 protected:
  short channel_ = -1;
  midi_input midi_in_;  // no source until connected: reads nothing
};
