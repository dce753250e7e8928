/*
 * Flattens the notes into one list of note-ons and note-offs sorted by frame, which fillBlock
 * hands out through a cursor that moves forward. Blocks therefore have to be requested in
 * ascending order and without gaps.
 */
#include "ovhost/note_schedule.h"

#include <algorithm>
#include <cmath>

namespace ovhost {

NoteSchedule::NoteSchedule(const std::vector<NoteSpec>& notes, double rate) {
  for (const NoteSpec& note : notes) {
    const auto key = static_cast<unsigned char>(note.key);
    events_.push_back({std::llround(note.start * rate), true, key, static_cast<unsigned char>(note.velocity)});
    events_.push_back({std::llround((note.start + note.length) * rate), false, key, 0});
  }
  // A note from 0 to 0.5 s and another from 0.5 s meet at frame 22050 at 44100 Hz; with the
  // note-on first, the note-off of the same key would cut the new note.
  std::stable_sort(events_.begin(), events_.end(), [](const TimedNote& a, const TimedNote& b) {
    return a.frame != b.frame ? a.frame < b.frame : !a.on && b.on;
  });
}

void NoteSchedule::fillBlock(MidiEventList& midi, int64_t position, VstInt32 frames) {
  // An event at exactly position + frames waits for the next block, where its offset is 0.
  for (; next_ < events_.size() && events_[next_].frame < position + frames; ++next_) {
    const TimedNote& note = events_[next_];
    midi.add(static_cast<VstInt32>(note.frame - position), note.on ? 0x90 : 0x80, note.key, note.velocity);
  }
}

}  // namespace ovhost
