// MIDI between modules: each output owns a ring, and every input reads it with a reader of its
// own, so every reader sees every entry.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/engine_types.h"

struct midi_event {
  sample_clock time = 0;
  int second_word = 0;  // 0 for short messages
  int message = 0;      // status | data1 << 8 | data2 << 16
};

class midi_output {
 public:
  static constexpr int kDefaultCapacity = 400;

  explicit midi_output(int capacity = kDefaultCapacity);

  // Stores the event. A full ring (the next slot is the one its latest reader reads next) keeps
  // what it holds and drops the new event: wrapping would make the ring look empty. A ring of
  // capacity 0 (the shared null ring) takes nothing.
  void Write(const midi_event& event);
  // Frees the entries and makes that many zeroed ones; the ring starts empty.
  void Resize(int capacity);

  int GetCapacity() const { return static_cast<int>(entries_.size()); }
  // No room for another entry until its latest reader reads on (always so at capacity 0).
  bool IsFull() const;
  int GetWritePosition() const { return write_; }
  int GetLastReadPosition() const { return last_read_; }
  std::int64_t GetDroppedCount() const { return dropped_; }

 private:
  friend class midi_input;

  int last_read_ = 0;
  int write_ = 0;
  std::vector<midi_event> entries_;
  std::int64_t dropped_ = 0;
};

class midi_input {
 public:
  midi_input() = default;
  explicit midi_input(midi_output* source) : source_(source) {}

  void SetSource(midi_output* source);
  midi_output* GetSource() const { return source_; }

  bool IsEmpty() const;
  midi_event Peek() const;  // an all-zero event when empty
  midi_event Read();        // an all-zero event when empty
  // Looking ahead without reading: the entries not read yet, and the one n places after the next
  // (an all-zero event for n outside 0 .. GetPendingCount() - 1).
  int GetPendingCount() const;
  midi_event PeekAhead(int n) const;

 private:
  int Position() const;

  midi_output* source_ = nullptr;
  int read_ = 0;
};

// Process-wide stand-ins for MIDI plugs whose values a module does not use. The null ring has
// capacity 0, so writes from any plug-in instance change nothing.
midi_output& NullMidiOutput();
midi_input& NullMidiInput();
