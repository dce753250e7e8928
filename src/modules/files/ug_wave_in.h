// "Audio In": plays a WAV file (from disk or the project's embedded files) when its Gate rises,
// at 1 V per octave from 5 V, repeating the file's "smpl" loop while the gate stays high. The
// file streams through a buffer of interleaved float frames that an 8-tap sinc read plays. In
// its "Soundcard In" mode it produces nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/data_file.h"
#include "modules/files/ug_soundcard_in_base.h"

class ug_wave_in : public ug_soundcard_in_base {
 public:
  enum Plug { kGate, kPitchShift, kLeftOut, kRightOut, kFileName, kMode };
  static constexpr int kBufferFloats = 4096;

  ug_wave_in();
  ~ug_wave_in() override;
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_wave_in>(); }
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;

  // 0 when the file is loaded (or there is nothing to load), 1 when it was refused with a message.
  int LoadWaveFile();
  // Frames per output sample in 8.24 for the pitch (1.0 = 10 V; 5 V plays the file as it is).
  std::uint32_t PitchToStep(float pitch) const;
  bool IsPlaying() const { return playing_; }
  bool HasFile() const { return file_ != nullptr; }

 protected:
  // The plugs "Wave Player" declares too.
  void DeclarePlayerPlugs(std::vector<InterfaceObject>& declarations);

 private:
  using Routine = void (ug_wave_in::*)(int, int);

  int Refuse(const char* text, bool once = false);
  void ReadLoop();
  void OnFileNameChanged();
  void SetOutputStates(sample_clock time, state_type state);
  void Trigger(sample_clock time);
  // True when the data is used up.
  bool RefillBuffer();
  std::size_t ReadBlock(std::uint8_t* bytes, std::size_t wanted);
  void ConvertToFloats(std::size_t samples);
  void GateRoutine(int offset, int count);
  void MonoRoutine(int offset, int count) { Play<1>(offset, count); }
  void StereoRoutine(int offset, int count) { Play<2>(offset, count); }
  template <int kChannels>
  void Play(int offset, int count);
  void EndRoutine(int offset, int count);
  void ZeroOutputs(int offset, int count);

  std::string file_name_;
  short mode_ = 0;
  float* gate_ = nullptr;
  float* pitch_ = nullptr;
  float* left_ = nullptr;
  float* right_ = nullptr;
  bool gate_on_ = false;
  bool file_mode_ = false;
  bool playing_ = false;

  // The accepted format; the data chunk's place and size in bytes.
  int channels_ = 0;
  int bytes_per_sample_ = 0;
  bool float_samples_ = false;
  std::uint32_t file_rate_ = 0;
  std::uint64_t data_offset_ = 0;  // 0: no data chunk
  std::uint32_t data_length_ = 0;
  std::uint64_t read_position_ = 0;
  // Bytes from the data chunk's start; without a loop the end lies past the data.
  std::uint64_t loop_start_ = 0;
  std::uint64_t loop_end_ = 0;
  std::vector<std::uint8_t> format_;
  std::vector<std::uint8_t> loop_record_;
  std::unique_ptr<DataFile> file_;
  std::string last_name_;

  std::uint32_t step_ = 0;
  std::uint32_t phase_ = 0;
  int read_index_ = 0;  // the current frame's first float
  int limit_ = 0;       // where the next block is fetched
  const float* sinc_ = nullptr;
  // Every tap reads a frame of the file (or the zeros after its end). On the heap of its own,
  // so that a read past it is caught.
  std::vector<float> buffer_ = std::vector<float>(kBufferFloats, 0.0f);
  Routine inner_ = &ug_wave_in::EndRoutine;
  int gate_state_ = 0;  // 0 unchanged, 1 changed once, 2 streaming
  int pitch_state_ = ST_STOP;
};
