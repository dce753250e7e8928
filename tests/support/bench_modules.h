// The bench's own engine modules: feeds that drive a module's inputs and probes that record a
// module's outputs. EngineBench makes and connects them; tests use the references it returns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"

namespace engine_test {

// An audio output that holds a value: ST_STATIC at each change, one sub-block written, then
// asleep until the next change.
class ConstantFeed : public ug_base {
 public:
  explicit ConstantFeed(float value = 0.0f) : value_(value) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ConstantFeed>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandleEvent(ug_event& event) override;

  // The output becomes value at sample time (not before the engine's clock); call between runs.
  void SetAt(sample_clock time, float value);
  float GetValue() const { return value_; }

 private:
  void Change(sample_clock time, float value);
  void Fill(int offset, int count);

  float value_;
  float* out_ = nullptr;
};

// An audio output that streams: the sample at engine time t is the function of t. ST_RUN from
// the start; never sleeps.
class StreamFeed : public ug_base {
 public:
  using Signal = std::function<float(sample_clock)>;

  explicit StreamFeed(Signal signal = {}) : signal_(std::move(signal)) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<StreamFeed>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;

 private:
  void Stream(int offset, int count);

  Signal signal_;
  float* out_ = nullptr;
};

// A list output (a MIDI channel, say) that a document's fixed value would feed: ST_STATIC as the
// engine opens and at each change.
class ListFeed : public ug_base {
 public:
  explicit ListFeed(short value = 0) : value_(value) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ListFeed>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void HandleEvent(ug_event& event) override;

  // The output becomes value at sample time (not before the engine's clock); call between runs.
  void SetAt(sample_clock time, short value);

 private:
  short value_;
};

// A MIDI output that sends the events given to it, each at its time.
class MidiFeed : public ug_base {
 public:
  MidiFeed();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<MidiFeed>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;

  // message: status | data1 << 8 | data2 << 16. Times from the engine's clock on; call between
  // runs.
  void Send(sample_clock time, int message, int second_word = 0);

 private:
  void Deliver(int offset, int count);

  midi_output out_;
  std::vector<midi_event> pending_;  // in time order
};

// Records every sample of the audio output it is connected to, from the engine's start, and
// every stream state the output announces (not the state the engine hands it as it opens).
class AudioProbe : public ug_base {
 public:
  struct StateChange {
    sample_clock time;
    state_type state;
    bool operator==(const StateChange&) const = default;
  };

  AudioProbe();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<AudioProbe>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void QueuePlugState(sample_clock time, connector& from, state_type state) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  const std::vector<float>& GetSamples() const { return samples_; }
  const std::vector<StateChange>& GetStates() const { return states_; }
  // The samples from time on (empty when time lies past the end).
  std::vector<float> From(sample_clock time) const;
  // Room for more samples and state changes, so that recording them allocates nothing. It grows
  // at least twofold, so that many short runs copy what they hold a few times only, not once a run.
  void Reserve(std::size_t more, std::size_t more_states = 0) {
    Grow(samples_, more);
    Grow(states_, more_states);
  }

 private:
  template <class Values>
  static void Grow(Values& values, std::size_t more) {
    const std::size_t needed = values.size() + more;
    if (needed > values.capacity()) values.reserve(std::max(needed, 2 * values.capacity()));
  }
  void Record(int offset, int count);

  float* in_ = nullptr;
  bool opening_ = false;
  std::vector<float> samples_;
  std::vector<StateChange> states_;
};

// Records every MIDI event that reaches it.
class MidiProbe : public ug_base {
 public:
  MidiProbe();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<MidiProbe>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;

  const std::vector<midi_event>& GetEvents() const { return events_; }
  void Reserve(std::size_t more) { events_.reserve(events_.size() + more); }

 private:
  template <class Values>
  static void Grow(Values& values, std::size_t more) {
    const std::size_t needed = values.size() + more;
    if (needed > values.capacity()) values.reserve(std::max(needed, 2 * values.capacity()));
  }
  void Record(int offset, int count);

  midi_input in_;
  std::vector<midi_event> events_;
};

}  // namespace engine_test
