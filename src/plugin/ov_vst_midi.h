// MIDI across the host border: host events to engine MIDI, and the patch's outgoing MIDI to the
// list the effect sends to the host after each block.
#pragma once

#include "engine/engine_types.h"
#include "platform/vst/aeffect.h"
#include "platform/vst/vst_events_buffer.h"

class midi_input;
class midi_output;

// The host's MIDI events of one block into the input module's store, each at block start + its
// deltaFrames (0 for a zero or negative one). Events of other types are passed over.
void WriteHostMidi(const VstEvents& events, sample_clock block_start, midi_output& ring);

// A short message (status | data 1 << 8 | data 2 << 16) as the host's event at the offset. A
// program change or channel pressure carries 0xFF as data 2.
VstMidiEvent ToHostMidiEvent(int message, int delta_frames);

// Takes the buffer's entries timed before block_start + n (those before the block at offset 0)
// into the cleared list; later ones stay for the next block.
void TakeFromEngine(VstEventsBuffer& list, midi_input& buffer, sample_clock block_start, int n);
