// MIDI across the host border, for the plug-in input and output modules: the host's events as
// engine MIDI and back, and the input module's queue, which reads the lists of a block in place
// and keeps what falls after the block for the next one.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/midi_buffers.h"
#include "platform/vst/aeffect.h"

// The host's event as engine MIDI at block start + its deltaFrames (0 for a zero or negative one).
midi_event FromHostMidiEvent(const VstMidiEvent& event, sample_clock block_start);
// A short message (status | data 1 << 8 | data 2 << 16) as the host's event at the offset. A
// program change or channel pressure carries 0xFF as data 2.
VstMidiEvent ToHostMidiEvent(int message, int delta_frames);

class HostMidiQueue {
 public:
  // Lists one block takes; a host sends one, or a few.
  static constexpr int kMaxLists = 16;

  // Window thread: room for the events that wait across a block's end; nothing waits.
  void Reserve(int room);

  // Audio thread, before the block: the host's lists, valid until EndBlock, read in place.
  void BeginBlock(std::span<const VstEvents* const> lists, sample_clock block_start);
  // Takes the earliest MIDI event timed before end (what waits from earlier blocks first, then the
  // lists in the order they came); false when none is due. Within one list the events are taken
  // in their order, so an event stamped early waits behind an earlier entry stamped later.
  bool TakeDue(sample_clock end, midi_event& event);
  // After the block: the lists' events not yet taken wait for the next blocks, in order, as far
  // as the room goes; the rest are dropped and counted. The lists are forgotten.
  void EndBlock();

  int GetWaitingCount() const { return static_cast<int>(waiting_.size() - waiting_read_); }
  std::int64_t GetDroppedCount() const { return dropped_; }

 private:
  struct Cursor {
    const VstEvents* list = nullptr;
    std::int32_t next = 0;
  };
  // The list whose next MIDI event is the earliest before end, or -1.
  int EarliestList(sample_clock end, sample_clock& time);
  const VstMidiEvent* NextMidi(Cursor& cursor) const;

  std::array<Cursor, kMaxLists> cursors_{};
  int list_count_ = 0;
  sample_clock block_start_ = 0;
  std::vector<midi_event> waiting_;  // capacity reserved on the window thread
  std::size_t waiting_read_ = 0;
  std::int64_t dropped_ = 0;
};
