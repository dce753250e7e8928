// The notes of --note as MIDI at their frames: each block takes the note-ons and note-offs that
// fall inside it, a note that ends where the next one of its key starts released first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ovhost/midi_events.h"
#include "platform/vst/aeffect.h"

namespace ovhost {

struct NoteSpec {
  int key;
  int velocity;
  double start;   // seconds
  double length;  // seconds
};

class NoteSchedule {
 public:
  NoteSchedule(const std::vector<NoteSpec>& notes, double rate);

  // Adds the events in [position, position + frames) to midi, at their offsets in the block.
  void fillBlock(MidiEventList& midi, int64_t position, VstInt32 frames);

 private:
  struct TimedNote {
    int64_t frame;
    bool on;
    unsigned char key;
    unsigned char velocity;
  };

  std::vector<TimedNote> events_;
  std::size_t next_ = 0;
};

}  // namespace ovhost
