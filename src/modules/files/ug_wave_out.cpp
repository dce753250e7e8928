/*
 * Records one or two audio inputs into a WAV file for a set time. Open writes a blank header,
 * chooses the Record variant for the format and schedules two calls: FlushBuffer, which repeats
 * and empties the buffer to disk, and EndTake at the time limit. FinishFile writes the last data,
 * goes back to fill in the header and closes the file; it may be reached from EndTake, from the
 * size limit in WriteBuffered or from Close. write_index_ counts the bytes waiting in the buffer
 * and data_bytes_ those in the file, and the header is built from the latter. In the other modes
 * no recording is set up.
 */
#include "modules/files/ug_wave_out.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <utility>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "platform/os/numbers.h"
#include "platform/os/sound_player.h"
#include "registry/module_class_binding.h"

namespace {

constexpr int kOpenFlags = platform::os::OutputFile::kBinary | platform::os::OutputFile::kCreate |
                           platform::os::OutputFile::kWrite;
// Below 2^63, about 9.2e18, with room left for the clock it is added to.
constexpr double kLargestLimit = 4.0e18;  // samples; far beyond any run
// Scaled by 32768 this gives 32735 at most. A full 1.0 would give 32768, one more than a 16-bit
// sample can hold.
constexpr float kLargest16 = 0.999f;

// The processor time of the process.
std::int64_t ProcessorMilliseconds() {
  return static_cast<std::int64_t>(std::clock()) * 1000 / static_cast<std::int64_t>(CLOCKS_PER_SEC);
}

// Half-way values go to the even neighbour; NaN is written as 0.
std::int16_t ToPcm16(float value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int16_t>(std::lrint(std::clamp(value, -kLargest16, kLargest16) * 32768.0f));
}

// Stores the low byte first, whatever the machine's own order: 44100 (0xAC44) in 4 bytes becomes
// 44 AC 00 00. With 2 bytes the upper half of the value is dropped.
void PutLittle(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

// Voices are summed ahead of a device's outputs.
ug_wave_out::ug_wave_out() { SetFlags(GetFlags() | ug_flags::kVoiceBarrier); }

// A file left open (the engine never closed the module) keeps its placeholder header.
ug_wave_out::~ug_wave_out() = default;

void ug_wave_out::DeclareInputsAndName(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Left (Mono)", DR_IN, PT_AUDIO, "", "", 0x200, "", &left_);
  declarations.emplace_back(nullptr, "Right", DR_IN, PT_AUDIO, "", "", 0x200, "", &right_);
  declarations.emplace_back(&file_name_, "File Name", DR_IN, PT_TEXT, "Wavefile", "wav", 16,
                            "Enter the .WAV filename.  Check the menu 'Audio - Preferences' for the default directory.");
}

void ug_wave_out::DeclareFormat(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&format_, "Format", DR_PARAMETER, PT_ENUM, "0", "16 bit, 32 bit float", 0,
                            "Sets the file format when recording to disk");
}

void ug_wave_out::DeclareTimeAndReports(std::vector<InterfaceObject>& declarations, const char* time_name) {
  declarations.emplace_back(&sample_time_, time_name, DR_PARAMETER, PT_DOUBLE, "4", "", 0,
                            "Sets length of WAV file, in seconds");
  declarations.emplace_back(&play_wavefile_, "Play Wavefile", DR_PARAMETER, PT_BOOL, "1", "", 0,
                            "Plays sound once it is written to file (only applies to 'File' mode)");
  declarations.emplace_back(&report_stats_, "Report Stats", DR_PARAMETER, PT_BOOL, "0", "", 0,
                            "After writing to File, shows efficiency statistics");
}

void ug_wave_out::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareInputsAndName(declarations);
  declarations.emplace_back(&mode_, "Mode", DR_IN, PT_ENUM, "1", "File,Speaker,No Audio", 0,
                            "'File' mode directs output to a WAV file, 'Speaker' to the default DirectSound device");
  DeclareTimeAndReports(declarations, "Sample Time");
  DeclareFormat(declarations);
}

void ug_wave_out::Open() {
  ug_base::Open();
  data_bytes_ = 0;
  write_failed_ = false;
  finished_ = false;
  // With nothing connected to the right input the file is mono and holds the left input alone.
  channels_ = GetPlug(kRight) != nullptr && GetPlug(kRight)->IsConnected() ? 2 : 1;
  // Taken before the mode is tested, because ReportStats needs it in the "No Audio" mode too.
  start_time_ = ProcessorMilliseconds();
  if (mode_ != kFileMode || file_name_.empty()) return;
  float_flag_ = format_ != 0;
  bits_ = float_flag_ ? 32 : 16;
  frame_bytes_ = static_cast<std::size_t>(channels_ * bits_ / 8);
  write_index_ = 0;
  // After a failed open no routine is set and nothing is scheduled, so the inputs are not
  // recorded.
  if (OpenOutputFile() != 0) return;
  if (float_flag_) {
    SetProcessRoutine(channels_ == 2 ? &ug_wave_out::StereoFloatRoutine : &ug_wave_out::MonoFloatRoutine);
  } else {
    SetProcessRoutine(channels_ == 2 ? &ug_wave_out::Stereo16Routine : &ug_wave_out::Mono16Routine);
  }
  ScheduleCallAfter(FlushInterval(), &ug_wave_out::FlushBuffer);
  const double limit = std::trunc(static_cast<double>(GetAudioMaster()->GetSampleRate()) * sample_time_);
  // Four seconds at 44100 Hz give 176400 samples. A negative or NaN time fails the comparison and
  // becomes 0, which ends the take where it starts.
  const double samples = limit > 0.0 ? std::min(limit, kLargestLimit) : 0.0;
  ScheduleCall(GetSampleClock() + static_cast<sample_clock>(samples), &ug_wave_out::EndTake);
}

// The sample time at which 2048 bytes of frames have been taken.
int ug_wave_out::FlushInterval() const { return 16384 / (channels_ * bits_); }

int ug_wave_out::OpenOutputFile() {
  if (!GetAudioMaster()->OpenFile(file_, file_name_, "wav", kOpenFlags)) {
    ShowMessage("File open error : " + file_.GetFilePath());
    StopOutput();
    return 1;
  }
  // Zeros hold the header's place, since its sizes are known only when the take ends.
  const std::array<std::uint8_t, kHeaderBytes> placeholder{};
  if (file_.Write(placeholder.data(), placeholder.size()) != placeholder.size()) {
    // No header could follow: a file the open made goes.
    file_.CloseUnused();
    Fail("Error writing file");
    return 1;
  }
  return 0;
}

// write_failed_ stops further writes and keeps FlushBuffer from scheduling itself again. The file
// stays open, so FinishFile can still give the frames that arrived a header.
void ug_wave_out::Fail(const char* text) {
  write_failed_ = true;
  ShowMessage(text);
  StopOutput();
}

// The bytes that may still be added, in whole frames: with 10 bytes left and 4-byte frames it is
// 8. The first test keeps the division from a zero divisor and the subtraction from wrapping below
// zero.
std::uint64_t ug_wave_out::DataRoom(std::uint64_t written, std::uint64_t frame_bytes, std::uint64_t largest) {
  if (frame_bytes == 0 || written >= largest) return 0;
  return (largest - written) / frame_bytes * frame_bytes;
}

void ug_wave_out::FlushBuffer() {
  WriteBuffered();
  // WriteBuffered may have failed or, at the size limit, finished the file; in either case the
  // chain of flushes ends here.
  if (file_.IsOpen() && !write_failed_) ScheduleCallAfter(FlushInterval(), &ug_wave_out::FlushBuffer);
}

void ug_wave_out::WriteBuffered() {
  // The buffer is marked empty before anything else because EndTake below comes back here through
  // FinishFile. That inner call finds 0 bytes and returns instead of writing the same data twice.
  const std::size_t buffered = std::exchange(write_index_, 0);
  const std::size_t bytes = std::min<std::uint64_t>(buffered, DataRoom(data_bytes_, frame_bytes_, largest_data_));
  if (buffered == 0 || write_failed_ || !file_.IsOpen()) return;
  const std::size_t wrote = bytes > 0 ? file_.Write(buffer_.data(), bytes) : 0;
  // Counts whole frames only: if 10 bytes of 4-byte frames were written, 8 are kept and the
  // Truncate below removes the other 2.
  data_bytes_ += wrote / frame_bytes_ * frame_bytes_;
  if (wrote < bytes) {
    // A part of a frame (a full disk) goes, so the file ends where its RIFF chunk says.
    file_.Truncate(kHeaderBytes + data_bytes_);
    Fail("Error writing file");
  } else if (bytes < buffered) {
    // The RIFF sizes are 32-bit: the take ends with the last whole frame that fits.
    ShowMessage("WAV file size limit of 4 GB reached, recording ended : " + file_.GetFilePath());
    EndTake();
  }
}

template <bool kFloat, int kChannels>
void ug_wave_out::Record(int offset, int count) {
  constexpr std::size_t kSampleBytes = kFloat ? 4 : 2;
  // The flush falls due when the buffer is full, so the guard never cuts a span short.
  const int room = static_cast<int>((kBufferBytes - write_index_) / (kSampleBytes * kChannels));
  const int frames = std::min(count, room);
  for (int i = offset; i < offset + frames; ++i) {
    for (int channel = 0; channel < kChannels; ++channel) {
      const float value = channel == 0 ? left_[i] : right_[i];
      if constexpr (kFloat) {
        // Float samples go in unchanged, including values beyond 1.0 and NaN, which the 16-bit
        // branch limits or replaces.
        std::memcpy(buffer_.data() + write_index_, &value, sizeof value);
      } else {
        PutLittle(buffer_.data() + write_index_, static_cast<std::uint16_t>(ToPcm16(value)), 2);
      }
      write_index_ += kSampleBytes;
    }
  }
}

// The file holds the frames before the limit.
void ug_wave_out::EndTake() {
  // Recording stops before the file is finished, so later blocks add nothing to the buffer.
  SetProcessRoutine(&ug_wave_out::EmptyRoutine);
  FinishFile();
}

void ug_wave_out::StopOutput() { GetAudioMaster()->RequestStop(); }

double ug_wave_out::GetOutputTime() {
  return static_cast<double>(GetSampleClock()) / static_cast<double>(GetAudioMaster()->GetSampleRate());
}

void ug_wave_out::HandlePlugState(sample_clock, connector& from, state_type) {
  const int index = IndexOfPlug(from.GetDestination());
  // Open has already acted on the name and the mode, so a later change waits for a restart. States
  // from the first few samples belong to the start and bring no message.
  if (GetSampleClock() > 5 && (index == kFileName || index == kMode)) {
    ShowMessage("For change to take effect, Restart sound");
  }
}

// Completes the file once: after the first pass it is closed, and further calls, such as the one
// from Close after the time limit, return at the first test.
void ug_wave_out::FinishFile() {
  if (!file_.IsOpen()) return;
  WriteBuffered();
  if (!file_.IsOpen()) return;  // the size limit finished it
  const auto rate = static_cast<std::uint32_t>(GetAudioMaster()->GetSampleRate());
  const auto channels = static_cast<std::uint32_t>(channels_);
  const auto bits = static_cast<std::uint32_t>(bits_);
  const auto data = static_cast<std::uint32_t>(data_bytes_);
  std::array<std::uint8_t, kHeaderBytes> header{};
  std::memcpy(header.data(), "RIFF", 4);
  // The RIFF size leaves out its own 8 bytes, so it is the 44-byte header less 8, plus the data.
  // For 705600 data bytes (4 s of 16-bit stereo at 44100 Hz) it is 705636.
  PutLittle(header.data() + 4, data + 36, 4);
  std::memcpy(header.data() + 8, "WAVEfmt ", 8);
  PutLittle(header.data() + 16, 16, 4);
  // 3 is the WAVE tag for IEEE float, 1 the one for PCM.
  PutLittle(header.data() + 20, float_flag_ ? 3 : 1, 2);
  PutLittle(header.data() + 22, channels, 2);
  PutLittle(header.data() + 24, rate, 4);
  // Bytes per second: 2 channels of 16 bits at 44100 Hz give 176400.
  PutLittle(header.data() + 28, channels * bits * rate / 8, 4);
  PutLittle(header.data() + 32, bits / 8 * channels, 2);
  PutLittle(header.data() + 34, bits, 2);
  std::memcpy(header.data() + 36, "data", 4);
  PutLittle(header.data() + 40, data, 4);
  if (!file_.Seek(0) || file_.Write(header.data(), header.size()) != header.size()) {
    ShowMessage("Error writing file header");
    StopOutput();
  }
  file_.Close();
  finished_ = true;
}

void ug_wave_out::ReportStats() {
  const double sound = GetOutputTime();
  const double render = static_cast<double>(ProcessorMilliseconds() - start_time_) * 0.001;
  using platform::os::FormatFixed;
  ShowMessage(FormatFixed(sound, 1) + " seconds of sound rendered in " + FormatFixed(render, 2) +
              " s.  Efficiency = " + FormatFixed(100.0 * sound / render, 2) + "%\n");
}

void ug_wave_out::Close() {
  // A take stopped before its time limit still has data in the buffer and a blank header, so it is
  // completed before the player gets the file.
  FinishFile();
  // Played from here, not at the time limit: the player is not for the audio thread.
  if (std::exchange(finished_, false) && play_wavefile_) {
    platform::os::PlaySoundFile(file_.GetFilePath(), {kHeaderBytes, data_bytes_,
                                                      static_cast<std::uint32_t>(GetAudioMaster()->GetSampleRate()),
                                                      channels_, float_flag_});
  }
  if (report_stats_ && (mode_ == kFileMode || mode_ == kNoAudioMode)) ReportStats();
  ug_base::Close();
}

OV_ENGINE_CLASS(ug_wave_out);
