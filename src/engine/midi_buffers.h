// MIDI between modules: each output owns a ring, and every input reads it with a reader of its
// own, so every reader sees every entry. The ring knows its readers: it takes a new entry only
// while no reader would lose an unread one, however late in a block that reader reads. A reader
// counts from its first look into the ring on, so that one whose module never reads (a note
// source's voice copy, a hosted plug-in's copy without a plug-in) holds up nobody.
//
// A ring of an engine follows the engine's slices, since a reader may also stop reading: its
// voice asleep, its module suspended or out of the run list. Only a reader that looked in this
// slice or the one before holds the ring. One that looks again after a longer pause has missed
// what came meanwhile: it reads on from the entries of the slice before and this one (the MIDI
// that woke it, whose slice may have passed its module's turn), or from the slice its voice
// woke in, and never replays what went stale.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/engine_types.h"

struct midi_event {
  sample_clock time = 0;
  int second_word = 0;  // 0 for short messages
  int message = 0;      // status | data1 << 8 | data2 << 16
};

class midi_input;

// Events that one block of the host's declared size may carry through a ring, all in one slice
// if they fall on one frame: two a frame, and never fewer than two resets of every key on every
// channel (4,096 note-offs). Every MIDI output ring of an engine holds that many at once, so the
// room stops growing at the blocks of 8,192 frames (16,384 events): an offline host's blocks
// of 65,536 frames and more would make every ring and the event pool grow with them. A slice
// of a longer block passes what the room takes and leaves the rest of the host's lists to the
// next slices.
int MidiBlockRoom(int host_block_size);

class midi_output {
 public:
  static constexpr int kDefaultCapacity = 400;

  explicit midi_output(int capacity = kDefaultCapacity);
  ~midi_output();
  midi_output(const midi_output&) = delete;
  midi_output& operator=(const midi_output&) = delete;

  // Stores the event. A full ring (the next slot is one that a reader reads next) keeps what it
  // holds and drops the new event: wrapping would take that reader's unread entries. A ring of
  // capacity 0 (the shared null ring) takes nothing.
  void Write(const midi_event& event);
  // Frees the entries and makes that many zeroed ones; the ring starts empty for every reader.
  void Resize(int capacity);
  // While the engine is built: the count of the engine's slices, which rises as each begins.
  void FollowSlices(const std::uint64_t* slices);
  // Entries a writer could not give the ring, beside those Write dropped.
  void CountDropped(std::int64_t count) { dropped_ += count; }

  int GetCapacity() const { return static_cast<int>(entries_.size()); }
  // No room for another entry until its slowest reader that still reads, or the one that read
  // last, reads on, nor once this slice's own entries fill it (always so at capacity 0).
  bool IsFull() const;
  int GetReaderCount() const { return static_cast<int>(readers_.size()); }
  int GetWritePosition() const { return write_; }
  int GetLastReadPosition() const { return last_read_; }
  std::int64_t GetDroppedCount() const { return dropped_; }

 private:
  friend class midi_input;

  // Whether something done in that slice still counts (always, for a ring that follows none).
  bool IsRecent(std::uint64_t slice) const;
  // The first entry written in that slice or after, for the slice before this one or this one.
  int FirstWrittenSince(std::uint64_t slice) const;

  int last_read_ = 0;
  int write_ = 0;
  const std::uint64_t* slices_ = nullptr;
  std::uint64_t last_read_slice_ = 0;
  // The first entry written in the slice of the latest write, and the first one still held of
  // the slice before it (equal when that slice wrote nothing).
  std::uint64_t mark_slice_ = 0;
  int mark_ = 0;
  int earlier_mark_ = 0;
  std::vector<midi_event> entries_;
  std::int64_t dropped_ = 0;
  // Set while the engine is built (on the window thread), never while it runs.
  std::vector<midi_input*> readers_;
};

class midi_input {
 public:
  midi_input() = default;
  explicit midi_input(midi_output* source) { Attach(source); }
  // A copy reads on from where the original stands, as a reader of its own.
  midi_input(const midi_input& other);
  midi_input& operator=(const midi_input& other);
  ~midi_input() { Detach(); }

  // From the ring's start.
  void SetSource(midi_output* source);
  // The module is back in the run list (its voice woke): once it looks, it reads what came from
  // this slice on.
  void Rejoin();
  midi_output* GetSource() const { return source_; }

  bool IsEmpty() const;
  midi_event Peek() const;  // an all-zero event when empty
  midi_event Read();        // an all-zero event when empty
  // Looking ahead without reading: the entries not read yet, and the one n places after the next
  // (an all-zero event for n outside 0 .. GetPendingCount() - 1).
  int GetPendingCount() const;
  midi_event PeekAhead(int n) const;

 private:
  friend class midi_output;

  void Attach(midi_output* source);
  void Detach();
  int Position() const;
  void Look() const;
  bool Holds() const;

  midi_output* source_ = nullptr;
  // A look after a pause moves the reader past what went stale.
  mutable int read_ = 0;
  mutable bool looked_ = false;
  mutable std::uint64_t looked_slice_ = 0;
  std::uint64_t rejoined_slice_ = 0;
};

// Process-wide stand-ins for MIDI plugs whose values a module does not use. The null ring has
// capacity 0, so writes from any plug-in instance change nothing, and it keeps no readers.
midi_output& NullMidiOutput();
midi_input& NullMidiInput();
