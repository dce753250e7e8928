// "Audio Out": records its inputs into a WAV file while the engine runs (16-bit PCM or 32-bit
// float, mono or stereo by whether "Right" is connected), 2048 bytes at a time, the 44-byte
// header written when the file is finished: at its time limit, or when the engine closes it
// before. At close, with "Play Wavefile" on, the file is played once through the system's sound
// device without waiting for it. "Speaker" and "No Audio" write nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modules/files/ug_soundcard_out_base.h"
#include "platform/os/output_file.h"

class ug_wave_out : public ug_soundcard_out_base {
 public:
  enum Plug { kLeft, kRight, kFileName, kMode };
  enum Mode : short { kFileMode, kSpeakerMode, kNoAudioMode };
  static constexpr std::size_t kBufferBytes = 2048;
  static constexpr std::size_t kHeaderBytes = 44;

  ug_wave_out();
  ~ug_wave_out() override;
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_wave_out>(); }
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void Close() override;
  double GetOutputTime() override;
  void StopOutput() override;

  // The file's 32-bit RIFF size is the data's plus 36.
  static constexpr std::uint64_t kLargestData = 0xFFFFFFFFu - 36;
  // The bytes of whole frames that may follow `written` bytes of data before the data passes
  // the largest size.
  static std::uint64_t DataRoom(std::uint64_t written, std::uint64_t frame_bytes, std::uint64_t largest = kLargestData);
  // A smaller size limit than the RIFF form's, for tests of a take that reaches it.
  void SetLargestData(std::uint64_t bytes) { largest_data_ = bytes; }
  std::uint64_t GetFramesWritten() const { return frame_bytes_ == 0 ? 0 : data_bytes_ / frame_bytes_; }

 protected:
  // "Left (Mono)", "Right", "File Name".
  void DeclareInputsAndName(std::vector<InterfaceObject>& declarations);
  void DeclareFormat(std::vector<InterfaceObject>& declarations);
  // The time limit under its name, then "Play Wavefile" and "Report Stats".
  void DeclareTimeAndReports(std::vector<InterfaceObject>& declarations, const char* time_name);

 private:
  int OpenOutputFile();
  int FlushInterval() const;
  void FlushBuffer();
  void WriteBuffered();
  // Writes what is buffered and the header, and closes the file.
  void FinishFile();
  // The time or size limit: the file is finished at once; the host plays on, so nothing asks
  // the engine to stop.
  void EndTake();
  void Fail(const char* text);
  void ReportStats();
  template <bool kFloat, int kChannels>
  void Record(int offset, int count);
  void Mono16Routine(int offset, int count) { Record<false, 1>(offset, count); }
  void Stereo16Routine(int offset, int count) { Record<false, 2>(offset, count); }
  void MonoFloatRoutine(int offset, int count) { Record<true, 1>(offset, count); }
  void StereoFloatRoutine(int offset, int count) { Record<true, 2>(offset, count); }

  float* left_ = nullptr;
  float* right_ = nullptr;
  short channels_ = 1;
  std::size_t write_index_ = 0;
  bool report_stats_ = false;
  short format_ = 0;
  bool play_wavefile_ = false;
  double sample_time_ = 0.0;
  platform::os::OutputFile file_;
  std::int64_t start_time_ = 0;  // processor milliseconds at open
  std::uint64_t data_bytes_ = 0;  // whole frames that reached the file
  std::uint64_t largest_data_ = kLargestData;
  bool write_failed_ = false;     // nothing more is written after a failed write
  bool finished_ = false;         // the file was closed with its header
  std::string file_name_;
  short mode_ = kFileMode;
  std::array<std::uint8_t, kBufferBytes> buffer_{};
  bool float_flag_ = false;
  int bits_ = 16;
  std::size_t frame_bytes_ = 0;
};
