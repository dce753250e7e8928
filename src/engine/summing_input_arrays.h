// The summing input arrays of the adders: one entry per source of a multi-input, each with the
// stream state of its source. Entries are matched to connections by the buffer they read (the
// source's sample block or MIDI ring), so one source connected twice has two entries.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/connector.h"
#include "engine/engine_types.h"
#include "engine/input_array.h"
#include "engine/midi_buffers.h"
#include "engine/uplug.h"

class USampBlock;

template <class Entry>
class SummingInputArray : public BaseInputArray {
 public:
  // The last entry that reads the connection's source goes, with its state.
  void RemoveInput(connector& removed) override {
    const void* buffer = Entry::BufferOf(removed.GetSource());
    for (std::size_t i = entries_.size(); i-- > 0;) {
      if (entries_[i].Buffer() != buffer) continue;
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
  // Every entry that reads the connection's source takes the state.
  void SetState(const connector& from, state_type state) {
    const void* buffer = Entry::BufferOf(from.GetSource());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].Buffer() == buffer) states_[i] = state;
    }
  }
  int GetCount() const { return static_cast<int>(entries_.size()); }
  Entry& GetSource(int index) { return entries_[static_cast<std::size_t>(index)]; }
  state_type GetState(int index) const { return states_[static_cast<std::size_t>(index)]; }
  bool AnyStreaming() const {
    for (state_type state : states_) {
      if (state == ST_RUN) return true;
    }
    return false;
  }

 protected:
  void Append(const Entry& entry) {
    entries_.push_back(entry);
    states_.push_back(ST_STOP);
  }

 private:
  std::vector<Entry> entries_;
  std::vector<state_type> states_;
};

struct adder_input_info {
  USampBlock* source = nullptr;
  float static_value = 0.0f;

  static const void* BufferOf(const UPlug& source) { return source.GetSampleBlock(); }
  const void* Buffer() const { return source; }
};

class InputArray_Float : public SummingInputArray<adder_input_info> {
 public:
  void AddInput(UPlug& source) override;
  // The static values of the entries reading the connection's source.
  void SetStaticValue(const connector& from, float value);
  // Collects the data of the streaming entries, last entry first; answers the sum of the static
  // values of all the others.
  float CollectStreaming();
  const std::vector<const float*>& GetStreaming() const { return streaming_; }

 private:
  // Kept as large as the entries when an input is added, so that collecting never allocates.
  std::vector<const float*> streaming_;
};

struct midi_adder_input {
  midi_input reader;

  static const void* BufferOf(const UPlug& source) { return source.GetMidiOutput(); }
  const void* Buffer() const { return reader.GetSource(); }
};

class InputArray_Midi2 : public SummingInputArray<midi_adder_input> {
 public:
  // A reader of the source's ring from its start.
  void AddInput(UPlug& source) override;
};
