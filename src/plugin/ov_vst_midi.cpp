/*
 * Translates between the host's block-relative MIDI and the engine's absolute sample clock,
 * keeping no state of its own. WriteHostMidi adds the block start to each offset on the way in;
 * TakeFromEngine subtracts it on the way out and builds each entry with ToHostMidiEvent.
 */
#include "plugin/ov_vst_midi.h"

#include <algorithm>

#include "engine/midi_buffers.h"

namespace {

// Keeps a status byte such as 0x90 positive, so that no sign bits spill into the packed message.
int Byte(char value) { return static_cast<unsigned char>(value); }

}  // namespace

void WriteHostMidi(const VstEvents& events, sample_clock block_start, midi_output& ring) {
  for (VstInt32 i = 0; i < events.numEvents; ++i) {
    const VstEvent* event = vstEventAt(events, i);
    if (event == nullptr || event->type != kVstMidiType) continue;
    const auto& midi = *reinterpret_cast<const VstMidiEvent*>(event);
    const int message = Byte(midi.midiData[0]) | Byte(midi.midiData[1]) << 8 | Byte(midi.midiData[2]) << 16;
    const sample_clock offset = midi.deltaFrames > 0 ? static_cast<sample_clock>(midi.deltaFrames) : 0;
    ring.Write({block_start + offset, 0, message});
  }
}

VstMidiEvent ToHostMidiEvent(int message, int delta_frames) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = sizeof(VstMidiEvent);
  event.deltaFrames = std::max(delta_frames, 0);
  const int status = message & 0xFF;
  const int high_nibble = status & 0xF0;
  const bool one_data_byte = high_nibble == 0xC0 || high_nibble == 0xD0;
  event.midiData[0] = static_cast<char>(status);
  event.midiData[1] = static_cast<char>((message >> 8) & 0xFF);
  event.midiData[2] = static_cast<char>(one_data_byte ? 0xFF : (message >> 16) & 0xFF);
  return event;
}

void TakeFromEngine(VstEventsBuffer& list, midi_input& buffer, sample_clock block_start, int n) {
  list.Clear();
  while (!buffer.IsEmpty()) {
    // With block_start 1000 and n 64, time 990 gives -10 and is sent at 0, 1063 is sent at 63, and
    // 1064 stays in the buffer.
    const auto offset = static_cast<std::int64_t>(buffer.Peek().time - block_start);
    if (offset >= n) break;
    const midi_event entry = buffer.Read();
    list.Add(ToHostMidiEvent(entry.message, offset < 0 ? 0 : static_cast<int>(offset)));
  }
}
