// "MIDI Recorder": writes the channel messages reaching "MIDI In" (of one channel, or all) into a
// format-0 Standard MIDI File while the engine runs, with deltas in milliseconds (division -25
// frames of 40 ticks). The file is opened (and the open's failure told) when the engine opens
// the module, never on the audio thread; it is written from the first event on, each event
// followed by the end of the track, and the headers are written when the engine closes it. An
// engine that records nothing, or whose first event reaches nothing (a full disk), leaves the
// last take as it was, and a file made for it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"
#include "platform/os/output_file.h"

class ug_midi_recorder : public ug_base {
 public:
  enum Plug { kFileName, kMidiIn, kChannel };
  static constexpr std::size_t kHeaderBytes = 22;  // MThd of length 6, and the MTrk header

  ~ug_midi_recorder() override;
  void RunBlock(int sample_count) override;
  void HandleEvent(ug_event& event) override;
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_midi_recorder>(); }
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void Close() override;

  void WriteEvent(sample_clock time, int message);
  std::uint32_t GetTrackBytes() const { return track_bytes_; }

 private:
  void OpenMidiFile();
  void FinishMidiFile();
  // Nothing more is written; the first failure's text is shown.
  void Fail(std::string_view text);

  std::uint32_t track_bytes_ = 0;
  std::string file_name_;
  midi_input midi_in_;
  platform::os::OutputFile file_;
  std::int64_t last_event_ms_ = 0;
  short channel_ = -1;
  bool write_failed_ = false;  // nothing more is written, and the message is not repeated
  bool written_ = false;       // bytes of this take reached the file
};
