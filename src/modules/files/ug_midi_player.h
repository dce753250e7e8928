// "MIDI Player": plays a Standard MIDI File (formats 0 and 1, ticks per quarter or SMPTE time)
// into "MIDI Out", all tracks merged by tick, with the file's tempo (or the Tempo input), MIDI
// clock, start and stop, and Loop Mode. It has no per-sample work: a chain of timed calls, one
// for each tick at which something is due, each landing on the song position's sample.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"

struct MidiPlayerTrack {
  std::size_t cursor = 0;  // offsets into the file data
  std::uint8_t running_status = 0;
  std::uint8_t running_channel = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  std::uint64_t next_tick = 0;
};

class ug_midi_player : public ug_base {
 public:
  enum Plug { kFileName, kTempo, kMidiOut, kIgnoreTempoChanges, kLoopMode };
  static constexpr int kMaxTracks = 50;
  static constexpr std::uint64_t kNoTick = UINT64_MAX;

  ug_midi_player();
  ~ug_midi_player() override;
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_midi_player>(); }
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;

  // 0 when the file is read and rewound, 1 after a message.
  int LoadMidiFile();
  void Rewind();
  // Held to 10 .. 300; SMPTE time keeps its own speed.
  void SetTempo(double bpm);
  double GetSamplesPerTick() const { return samples_per_tick_; }
  int GetTrackCount() const { return track_count_; }

 private:
  int Refuse();
  std::uint32_t ReadLength(MidiPlayerTrack& track) const;
  void Tick();
  void ServeTick();
  bool HasRoom() const;
  void ReadEvent(MidiPlayerTrack& track);
  void ReadMetaEvent(MidiPlayerTrack& track);
  void SendChannelMessage(MidiPlayerTrack& track);
  void Send(int message);
  void RequestEngineStop();
  // The song position of the tick, in samples with their fraction.
  double PositionOf(std::uint64_t tick) const;
  void ScheduleAt(double position, void (ug_midi_player::*call)());

  std::vector<std::uint8_t> data_;
  std::uint8_t working_status_ = 0;
  std::uint8_t working_channel_ = 0;
  double samples_per_tick_ = 1.0;
  // Where the last tempo change or rewind fell: its tick and its exact sample position.
  std::uint64_t anchor_tick_ = 0;
  double anchor_position_ = 0.0;
  sample_clock pass_start_ = 0;  // the sample at which the current pass began
  std::uint64_t next_due_ = kNoTick;
  std::array<MidiPlayerTrack, kMaxTracks> tracks_{};
  int track_count_ = 0;
  std::uint64_t next_clock_ = 0;
  std::uint64_t clock_interval_ = 1;
  bool ignore_tempo_changes_ = false;
  bool loop_mode_ = false;
  std::uint64_t current_tick_ = 0;
  int division_ = 0;
  bool smpte_ = false;
  bool serving_ = false;  // a tick's events are being sent, perhaps over several sub-blocks
  // The sample of the tick being served: the events that wait for room keep it as their time.
  sample_clock tick_time_ = 0;
  bool sent_ = false;
  bool song_ended_ = false;  // Loop Mode rewinds no more
  bool unknown_reported_ = false;
  std::string file_name_;
  midi_output midi_out_;
};
