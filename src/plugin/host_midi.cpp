/*
 * Merges the host's MIDI lists of one block, and what earlier blocks left over, into one stream of
 * engine events. BeginBlock puts a cursor on each list, TakeDue is called until it answers false,
 * and EndBlock copies the leftovers into waiting_, because the lists themselves can't be read
 * after it. Times are absolute sample clocks, so a waiting event compares directly with those of a
 * later block.
 */
#include "plugin/host_midi.h"

#include <algorithm>
#include <limits>

namespace {

// Where char is signed, 0x90 would widen to a negative int and its sign bits would fill the upper
// bytes of the packed message.
int Byte(char value) { return static_cast<unsigned char>(value); }

}  // namespace

midi_event FromHostMidiEvent(const VstMidiEvent& event, sample_clock block_start) {
  // The bytes 0x90, 0x3C, 0x64 give 0x643C90.
  const int message = Byte(event.midiData[0]) | Byte(event.midiData[1]) << 8 | Byte(event.midiData[2]) << 16;
  const sample_clock offset = event.deltaFrames > 0 ? static_cast<sample_clock>(event.deltaFrames) : 0;
  return {block_start + offset, 0, message};
}

VstMidiEvent ToHostMidiEvent(int message, int delta_frames) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = sizeof(VstMidiEvent);
  event.deltaFrames = std::max(delta_frames, 0);
  const int status = message & 0xFF;
  // The low nibble is the channel, so 0xC5 is matched as 0xC0.
  const int high_nibble = status & 0xF0;
  const bool one_data_byte = high_nibble == 0xC0 || high_nibble == 0xD0;
  event.midiData[0] = static_cast<char>(status);
  event.midiData[1] = static_cast<char>((message >> 8) & 0xFF);
  event.midiData[2] = static_cast<char>(one_data_byte ? 0xFF : (message >> 16) & 0xFF);
  return event;
}

void HostMidiQueue::Reserve(int room) {
  list_count_ = 0;
  waiting_.clear();
  waiting_read_ = 0;
  waiting_.reserve(static_cast<std::size_t>(std::max(room, 0)));
}

void HostMidiQueue::BeginBlock(std::span<const VstEvents* const> lists, sample_clock block_start) {
  block_start_ = block_start;
  list_count_ = 0;
  for (const VstEvents* list : lists) {
    if (list == nullptr || list_count_ == kMaxLists) continue;
    cursors_[static_cast<std::size_t>(list_count_++)] = Cursor{list, 0};
  }
}

// Entries that are no MIDI events (or missing ones) are passed over for good.
const VstMidiEvent* HostMidiQueue::NextMidi(Cursor& cursor) const {
  const VstInt32 count = std::max(cursor.list->numEvents, 0);
  for (; cursor.next < count; ++cursor.next) {
    const VstEvent* event = vstEventAt(*cursor.list, cursor.next);
    if (event != nullptr && event->type == kVstMidiType) return reinterpret_cast<const VstMidiEvent*>(event);
  }
  return nullptr;
}

int HostMidiQueue::EarliestList(sample_clock end, sample_clock& time) {
  int earliest = -1;
  for (int i = 0; i < list_count_; ++i) {
    const VstMidiEvent* event = NextMidi(cursors_[static_cast<std::size_t>(i)]);
    if (event == nullptr) continue;
    const sample_clock at = FromHostMidiEvent(*event, block_start_).time;
    // The strict comparison leaves a tie with the list that came first.
    if (at < end && (earliest < 0 || at < time)) {
      earliest = i;
      time = at;
    }
  }
  return earliest;
}

bool HostMidiQueue::TakeDue(sample_clock end, midi_event& event) {
  sample_clock time = 0;
  const int list = EarliestList(end, time);
  // On equal times the waiting event wins; time means something only when a list was found.
  if (waiting_read_ < waiting_.size() && waiting_[waiting_read_].time < end &&
      (list < 0 || waiting_[waiting_read_].time <= time)) {
    event = waiting_[waiting_read_++];
    return true;
  }
  if (list < 0) return false;
  Cursor& cursor = cursors_[static_cast<std::size_t>(list)];
  event = FromHostMidiEvent(*NextMidi(cursor), block_start_);
  ++cursor.next;
  return true;
}

void HostMidiQueue::EndBlock() {
  // Erasing keeps the vector's capacity, so the room reserved earlier stays available.
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(waiting_read_));
  waiting_read_ = 0;
  sample_clock time = 0;
  for (int list = EarliestList(std::numeric_limits<sample_clock>::max(), time); list >= 0;
       list = EarliestList(std::numeric_limits<sample_clock>::max(), time)) {
    Cursor& cursor = cursors_[static_cast<std::size_t>(list)];
    const midi_event event = FromHostMidiEvent(*NextMidi(cursor), block_start_);
    ++cursor.next;
    // Pushing only below capacity keeps the audio thread from allocating; when full, the loop
    // still runs on to count each lost event.
    if (waiting_.size() < waiting_.capacity()) {
      waiting_.push_back(event);
    } else {
      ++dropped_;
    }
  }
  list_count_ = 0;
}
