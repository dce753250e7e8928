// The engine of "Step Sequencer" and "Drum Sequencer": a clock of 24 ticks per beat, from its own
// timer or from MIDI clock on "MIDI In", plays its document's patterns bar by bar on "MIDI Out"
// with the channel and a transpose (a note-on on "MIDI In": note - 60) applied, sends MIDI clock
// and start, and reports its beat and bar to the panel.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_control.h"
#include "modules/midi/midi_bar.h"

class ug_step_sequencer : public ug_control {
 public:
  enum Plug { kChannel, kMidiIn, kIgnoreProgramChange, kMidiOut, kSync };
  enum Sync { kInternal, kMidiInSync };
  static constexpr int kTicksPerBeat = 24;

  ug_step_sequencer();

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_step_sequencer>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void RunBlock(int sample_count) override;
  void HandleEvent(ug_event& event) override;
  void HandlePlugState(sample_clock, connector&, state_type) override {}

  // Window thread, while the engine is built: the document the bars come from (none: empty bars).
  void SetSource(const SequencerSource* source) { source_ = source; }
  // Window thread, any time: the pattern or the tempo changed (tempo in beats per minute, held to
  // 1 .. 300); heard from the next bar and the next tick.
  void PatternChanged(float tempo, float sample_rate);
  // For the panel: 100 on the beat, 0 a sixteenth after; the position in the song chain.
  int GetBeat() const { return beat_.load(std::memory_order_relaxed); }
  int GetBar() const { return bar_index_.load(std::memory_order_relaxed); }

 private:
  struct Reader {
    const MidiBar* bar = nullptr;
    std::size_t next = 0;
    int counter = 0;
    bool HasEvent() const { return bar != nullptr && next < bar->GetEvents().size(); }
  };
  static constexpr int kNotSounding = 9999;

  void Tick();
  void TickAndSchedule();
  void HandleMidi(int message);
  // Moves the reader over the events due at this tick, handing each message to the action.
  template <class Action>
  static void Walk(Reader& reader, Action action);
  void ServeReaders();
  // A bar's message with the channel, the transpose and the note memory applied, sent.
  void Play(int message);
  // The first bar after Open plays the song's first entry; each later one the next entry.
  void NextBar(bool advance);
  void Rewind();
  void AllNotesOff();
  void Send(int message);
  int Channel() const { return channel_ < 0 ? 0 : channel_; }

  short sync_ = kInternal;
  std::atomic<int> bar_index_{0};
  std::atomic<int> beat_{0};
  short channel_ = -1;
  int tick_ = 0;
  bool running_ = false;
  bool song_ended_ = false;
  std::array<MidiBar, 2> bars_;
  MidiBar* current_bar_ = &bars_[0];
  std::array<Reader, 2> readers_;
  Reader* current_reader_ = &readers_[0];
  std::atomic<bool> pattern_changed_{false};
  std::atomic<float> samples_per_tick_{0.0f};  // 0: not set yet, the sample rate / 48 at open
  float tick_fraction_ = 0.0f;
  int transpose_ = 0;
  std::array<int, 128> note_memory_;
  const SequencerSource* source_ = nullptr;
  midi_output midi_out_;
  midi_input midi_in_;
};
