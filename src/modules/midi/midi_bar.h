// One bar of a sequencer pattern as MIDI: events timed in ticks since the previous one, and the
// bar's length in ticks. Room for the fullest pattern is reserved at construction, so filling a
// bar on the audio thread never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct MidiEvent {
  std::int32_t delta = 0;   // ticks since the previous event of the bar
  std::int32_t unused = 0;
  std::int32_t message = 0; // status | data1 << 8 | data2 << 16
};

class MidiBar {
 public:
  // 32 steps of 16 drum rows, each a note-on and a note-off.
  static constexpr std::size_t kMaxEvents = 1024;
  static constexpr int kNoPattern = -99;

  MidiBar() { events_.reserve(kMaxEvents); }

  void Clear() {
    events_.clear();
    length_ = 0;
  }
  // Past kMaxEvents the event is dropped.
  void Add(int delta, int message) {
    if (events_.size() < kMaxEvents) events_.push_back(MidiEvent{delta, 0, message});
  }
  const std::vector<MidiEvent>& GetEvents() const { return events_; }
  int GetLength() const { return length_; }
  void SetLength(int ticks) { length_ = ticks; }
  int GetPattern() const { return pattern_; }
  void SetPattern(int pattern) { pattern_ = pattern; }

 private:
  std::vector<MidiEvent> events_;
  int length_ = 0;
  int pattern_ = kNoPattern;
};

// What the sequencer engine reads of its document, bar by bar, on the audio thread. The values
// come from the document's own arrays and are held to their ranges by it.
class SequencerSource {
 public:
  static constexpr int kChainLength = 100;

  // -1 (none) .. 31.
  virtual int GetCurrentPattern() const = 0;
  virtual bool IsSongMode() const = 0;
  // -1 .. 31; -1 past the chain's end.
  virtual int GetChainEntry(int bar) const = 0;
  // Empties nothing: the bar comes empty, and gets the pattern's events and length.
  virtual void BuildPatternEvents(int pattern, MidiBar& bar) const = 0;

 protected:
  ~SequencerSource() = default;
};
