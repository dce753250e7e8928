#include "plugin/ov_vst_midi.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "engine/midi_buffers.h"

namespace {

int Byte(char value) { return static_cast<unsigned char>(value); }

constexpr std::size_t kHeaderWords = offsetof(VstEvents, events) / sizeof(std::uintptr_t);
static_assert(offsetof(VstEvents, events) % sizeof(std::uintptr_t) == 0);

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

OutgoingMidiList::OutgoingMidiList() { Grow(); }

void OutgoingMidiList::Grow() {
  const std::size_t capacity = events_.size() + kGrowthStep;
  events_.resize(capacity);
  record_ = std::make_unique<std::uintptr_t[]>(kHeaderWords + capacity);
  new (record_.get()) VstEvents{};
}

void OutgoingMidiList::Append(const VstMidiEvent& event) {
  if (static_cast<std::size_t>(count_) == events_.size()) Grow();
  events_[static_cast<std::size_t>(count_++)] = event;
}

VstEvents* OutgoingMidiList::GetEvents() {
  auto* record = std::launder(reinterpret_cast<VstEvents*>(record_.get()));
  record->numEvents = count_;
  record->reserved = 0;
  VstEvent** pointers = record->events;
  for (int i = 0; i < count_; ++i) {
    pointers[i] = reinterpret_cast<VstEvent*>(&events_[static_cast<std::size_t>(i)]);
  }
  return record;
}

void OutgoingMidiList::TakeFromEngine(midi_input& buffer, sample_clock block_start, int n) {
  Clear();
  while (!buffer.IsEmpty()) {
    const auto offset = static_cast<std::int64_t>(buffer.Peek().time - block_start);
    if (offset >= n) break;
    const midi_event entry = buffer.Read();
    Append(ToHostMidiEvent(entry.message, offset < 0 ? 0 : static_cast<int>(offset)));
  }
}
