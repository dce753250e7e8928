/*
 * Streams a WAV file's data chunk through a float buffer to two outputs, restarting at each rise
 * of a gate signal. LoadWaveFile finds and checks the chunks when the module opens or the file
 * name changes. After that GateRoutine normally processes the blocks: it cuts them at the gate's
 * edges and passes the runs to inner_, which is Play while a file sounds and EndRoutine otherwise.
 * Play fetches data through RefillBuffer, ReadBlock and ConvertToFloats and moves on by step_,
 * which PitchToStep derives from the pitch and the file's rate. A channels_ of 0 means no usable
 * file, which Trigger and the pitch handling test before they rely on the format.
 */
#include "modules/files/ug_wave_in.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "modules/files/little_endian.h"
#include "modules/files/riff_file.h"
#include "modules/files/sinc_blend.h"
#include "registry/module_class_binding.h"

namespace {

constexpr int kPcm = 1;
constexpr int kIeeeFloat = 3;
constexpr int kExtensible = 0xFFFE;
constexpr std::size_t kFormatSize = 16;
// An extensible "fmt " chunk names its format by a GUID at 24 whose first two bytes are the tag
// and whose other fourteen are these.
constexpr std::size_t kSubFormatAt = 24;
constexpr std::array<std::uint8_t, 14> kSubFormatTail{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::size_t kLoopRecordSize = 52;  // through the first loop's end frame
// Offsets into the "smpl" chunk's body: 36 fixed bytes come first, and a loop's start and end
// frames stand 8 and 12 bytes into its record, so at 44 and 48 for the first loop.
constexpr std::size_t kLoopCountAt = 28;
constexpr std::size_t kLoopStartAt = 44;
constexpr std::size_t kLoopEndAt = 48;
// Added to the data's length when there is no loop, which makes ReadBlock's test data_length_ >=
// loop_end_ fail.
constexpr std::uint64_t kNoLoopMargin = 20;
constexpr double kStepUnit = 16777216.0;  // 2^24
// Play adds a step to a phase of at most 2^24 - 1, and 127 * 2^24 + 2^24 - 1 is 2^31 - 1, the
// largest value its signed comparison still sees as positive.
constexpr double kMaxStep = 127.0 * kStepUnit;
constexpr double kReadScale = 1.0 / 1048576.0;  // 2^-20: a full-scale file gives 0.5

constexpr const char* kNotValid = "This is not a valid WAVE file format";

// The format tag, for an extensible chunk its sub-format's; an extensible chunk too short to
// name one, or naming a format of another family, keeps the extensible tag.
int FormatTag(const std::vector<std::uint8_t>& format) {
  const int tag = ReadLittleU16(format.data());
  // The sub-format needs 24 + 2 + 14 = 40 bytes. The caller must have made sure of the 16 that
  // hold the plain tag.
  if (tag != kExtensible || format.size() < kSubFormatAt + 2 + kSubFormatTail.size()) return tag;
  const std::uint8_t* guid = format.data() + kSubFormatAt;
  if (!std::equal(kSubFormatTail.begin(), kSubFormatTail.end(), guid + 2)) return tag;
  return ReadLittleU16(guid);
}

}  // namespace

ug_wave_in::ug_wave_in() = default;
ug_wave_in::~ug_wave_in() = default;

// A plug's place in this list is the index HandlePlugState switches on, so the order must match
// the Plug enum. Mode comes last there, which lets these five be declared without it.
void ug_wave_in::DeclarePlayerPlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Gate", DR_IN, PT_AUDIO, "1", "", 1, "Triggers wave file playback", &gate_);
  declarations.emplace_back(nullptr, "Pitch Shift", DR_IN, PT_AUDIO, "5", "100, 0, 10, 0", 1,
                            "1 Volt per Octave, 5V = Original Pitch", &pitch_);
  declarations.emplace_back(nullptr, "Left Out", DR_OUT, PT_AUDIO, "", "", 0, "", &left_);
  declarations.emplace_back(nullptr, "Right Out", DR_OUT, PT_AUDIO, "", "", 0, "", &right_);
  declarations.emplace_back(&file_name_, "File Name", DR_IN, PT_TEXT, "Wavefile", "wav", 16,
                            "Enter the .WAV filename.  Check the menu 'Audio - Preferences' for the default directory.");
}

void ug_wave_in::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclarePlayerPlugs(declarations);
  declarations.emplace_back(&mode_, "Mode", DR_IN, PT_ENUM, "1", "File,Soundcard In", 0,
                            "Selects either live audio or Wave file playback");
}

// Leaves the module without a file: Trigger then returns at once and pitch changes are ignored.
// last_name_ stays as it is, and the 1 goes straight back as LoadWaveFile's result.
int ug_wave_in::Refuse(const char* text, bool once) {
  file_.reset();
  channels_ = 0;
  ShowMessage(text, once);
  return 1;
}

int ug_wave_in::LoadWaveFile() {
  if (file_name_ == last_name_) return 0;
  // A refused name is remembered too: the same name again (the engine's first plug states right
  // after open, say) neither reads the file nor repeats the message.
  last_name_ = file_name_;
  // The old file's state goes before the new name is looked at, so an empty name ends here with
  // nothing loaded and still counts as success.
  file_.reset();
  format_.clear();
  loop_record_.clear();
  channels_ = 0;
  data_offset_ = 0;
  data_length_ = 0;
  if (file_name_.empty()) return 0;

  file_ = GetAudioMaster()->GetApplication().OpenDataFile(file_name_, "wav");
  CRiffFile riff;
  std::uint32_t form = 0;
  if (file_ == nullptr || riff.Open(*file_, form) != 0) {
    const std::string text = "Can't open: " + file_name_ +
                             ". Check: filename is correct, check it's a WAVE file, check your directory settings "
                             "(Audio/Preferences)";
    return Refuse(text.c_str(), true);
  }
  if (form != FourCharCode("WAVE")) return Refuse(kNotValid);
  riff.AddMatch({"Format", "WAVE", "fmt ", &format_, nullptr, 2, nullptr});
  riff.AddMatch({"Data", "WAVE", "data", nullptr, &data_length_, 1, &data_offset_});
  riff.AddMatch({"LoopInfo", "WAVE", "smpl", &loop_record_, nullptr, 1, nullptr});
  riff.ReadChunks();
  // A data chunk cannot start at offset 0, behind the RIFF header, so 0 still standing here means
  // none was found. The 16 bytes cover every format field read below.
  if (format_.size() < kFormatSize || data_offset_ == 0) return Refuse(kNotValid);

  int tag = FormatTag(format_);
  const int channels = ReadLittleU16(format_.data() + 2);
  const std::uint32_t rate = ReadLittleU32(format_.data() + 4);
  const int bits = ReadLittleU16(format_.data() + 14);
  if (channels == 0 || rate == 0) return Refuse(kNotValid);
  if (channels > 2) return Refuse("Multichannel WAVE file format is not supported");
  // A float tag with another sample size is treated as PCM: with 16 bits the file plays as
  // integers, with 64 it is refused by the next test.
  if (tag == kIeeeFloat && bits != 32) tag = kPcm;
  if (tag == kPcm && bits != 8 && bits != 16) {
    return Refuse(
        "This WAVE file format is not supported.  Convert it to 16 bit uncompressed mono or stereo.");
  }
  if (tag != kPcm && tag != kIeeeFloat) {
    return Refuse("This WAVE file format is not supported.  Convert it to PCM or Float.");
  }
  channels_ = channels;
  bytes_per_sample_ = bits / 8;
  float_samples_ = tag == kIeeeFloat;
  file_rate_ = rate;
  ReadLoop();
  return 0;
}

// Turns the first loop's frame numbers into byte positions in the data. Frames 100 to 199 of a
// 16-bit stereo file, at 4 bytes a frame, give 400 and 800. The format fields must be set before
// this runs. The products are 64-bit, so large frame numbers do not wrap.
void ug_wave_in::ReadLoop() {
  loop_start_ = 0;
  loop_end_ = std::uint64_t{data_length_} + kNoLoopMargin;
  if (loop_record_.size() < kLoopRecordSize || ReadLittleU32(loop_record_.data() + kLoopCountAt) == 0) return;
  const auto frame_bytes = static_cast<std::uint64_t>(bytes_per_sample_ * channels_);
  const std::uint64_t start = ReadLittleU32(loop_record_.data() + kLoopStartAt) * frame_bytes;
  // The end frame is the loop's last one played: the loop ends behind it.
  const std::uint64_t end = (std::uint64_t{ReadLittleU32(loop_record_.data() + kLoopEndAt)} + 1) * frame_bytes;
  // A loop that is empty, reversed or reaches past the data is ignored, and the file plays
  // straight through.
  if (end > data_length_ || end <= start) return;
  loop_start_ = start;
  loop_end_ = end;
}

// The result of LoadWaveFile needs no test here: after a refusal GateRoutine still follows the
// gate, but Trigger finds no file and inner_ stays on EndRoutine.
void ug_wave_in::Open() {
  ug_base::Open();
  sinc_ = GetSincTable();
  file_mode_ = mode_ == 0;
  if (!file_mode_) return;
  LoadWaveFile();
  playing_ = false;
  SetProcessRoutine(&ug_wave_in::GateRoutine);
  inner_ = &ug_wave_in::EndRoutine;
  ResetSleepCounter();
}

// The exponent is in octaves from 0.5 (5 V). With file and engine at the same rate, 0.5 gives
// 2^24, one frame a sample, and 0.6 gives 2^25, an octave up. A 22050 Hz file in a 44100 Hz engine
// gets 2^23 at 0.5.
std::uint32_t ug_wave_in::PitchToStep(float pitch) const {
  // Held to 127 frames a sample, so that the phase stays a positive 32-bit value.
  // Truncated once, after the file's rate: truncating first would play every file flat.
  const double steps = std::exp2((static_cast<double>(pitch) - 0.5) * 10.0) /
                       static_cast<double>(GetAudioMaster()->GetSampleRate()) * kStepUnit *
                       static_cast<double>(file_rate_);
  // Written as a negated comparison so that a NaN pitch also gives 0. An infinite result is cut to
  // kMaxStep by the line below, before the cast, which could not hold it.
  if (!(steps >= 0.0)) return 0;
  return static_cast<std::uint32_t>(std::min(steps, kMaxStep));
}

void ug_wave_in::HandlePlugState(sample_clock, connector& from, state_type state) {
  switch (IndexOfPlug(from.GetDestination())) {
    case kGate:
      // A state below 1 is raised to 1, because a gate that changed and then stopped still needs
      // one pass of GateRoutine to find its edge.
      gate_state_ = std::max<int>(state, 1);
      if (file_mode_) {
        if (file_ != nullptr) {
          SetProcessRoutine(&ug_wave_in::GateRoutine);
        } else {
          SetProcessRoutine(&ug_wave_in::EndRoutine);
        }
      }
      break;
    case kPitchShift:
      if (channels_ != 0) {
        pitch_state_ = state;
        step_ = PitchToStep(GetPlugSample(kPitchShift));
      }
      break;
    case kFileName:
      if (file_mode_) OnFileNameChanged();
      break;
    case kMode:
      // Plug states in the first few samples belong to the start and bring no message; clones
      // leave it to the others.
      if (GetSampleClock() > 5 && !HasFlag(ug_flags::kClone)) ShowMessage("For change to take effect, Restart sound");
      break;
    default:
      break;
  }
}

// Swaps the file while the module runs. gate_on_ is left alone, so a gate that is already high
// does not start the new file; that takes its next rise.
void ug_wave_in::OnFileNameChanged() {
  if (file_name_ == last_name_) return;
  ResetSleepCounter();
  // The file being played goes: its outputs stop with it.
  if (playing_) SetOutputStates(GetSampleClock(), ST_STOP);
  playing_ = false;
  if (LoadWaveFile() == 0) {
    SetProcessRoutine(&ug_wave_in::GateRoutine);
    inner_ = &ug_wave_in::EndRoutine;
  } else {
    SetProcessRoutine(&ug_wave_in::EndRoutine);
  }
}

void ug_wave_in::SetOutputStates(sample_clock time, state_type state) {
  SetPlugState(kLeftOut, time, state);
  SetPlugState(kRightOut, time, state);
}

// Splits a block into runs of equal gate level. If the gate rises at sample 20 of a 64-sample
// block, inner_ gets 20 samples, Trigger runs, and the new inner_ gets the other 44. A fall merely
// flips gate_on_: playback goes on, and ReadBlock leaves the loop at a later refill.
void ug_wave_in::GateRoutine(int offset, int count) {
  // With the gate unchanged there is no edge to look for, so the whole block goes to the current
  // routine.
  if (gate_state_ == 0) {
    (this->*inner_)(offset, count);
    return;
  }
  const sample_clock clock = GetSampleClock();
  const int end = offset + count;
  for (int start = offset; start < end;) {
    int run = start;
    while (run < end && (gate_[run] > 0.0f) == gate_on_) ++run;
    // The clock is set to the run's first sample because Play and Trigger take the times of their
    // output states from it.
    SetSampleClock(clock + (start - offset));
    if (run > start) (this->*inner_)(start, run - start);
    if (run == end) break;
    gate_on_ = !gate_on_;
    SetSampleClock(clock + (run - offset));
    if (gate_on_) Trigger(GetSampleClock());
    start = run;
  }
  // A single change has been dealt with by this pass; a streaming gate keeps its state and is
  // searched again in the next block.
  if (gate_state_ == 1) gate_state_ = 0;
}

// Starts the file from its first frame, also when it is already playing. Without a usable file
// nothing changes.
void ug_wave_in::Trigger(sample_clock time) {
  if (file_ == nullptr || channels_ == 0) return;
  file_->Seek(data_offset_);
  playing_ = true;
  SetProcessRoutine(&ug_wave_in::GateRoutine);
  // Set before the refill below, since an empty data chunk makes RefillBuffer put EndRoutine here
  // instead.
  inner_ = channels_ == 1 ? &ug_wave_in::MonoRoutine : &ug_wave_in::StereoRoutine;
  phase_ = 0;
  read_position_ = 0;
  // RefillBuffer carries the buffer's last 8 frames, up to 16 floats, to the front. Zeroing them
  // puts silence ahead of the first frame instead of the tail of earlier playback.
  std::fill(buffer_.begin() + kBufferFloats - 16, buffer_.begin() + kBufferFloats, 0.0f);
  const bool empty = RefillBuffer();
  const int history = 8 * channels_;
  // Overrides the shift RefillBuffer has just made to read_index_: the file's first frame lies
  // right behind the history.
  read_index_ = history;
  // The last read before a refill takes its top tap, 4 frames on, from the last frame.
  limit_ = kBufferFloats - history / 2;
  if (empty) {
    playing_ = false;
    SetOutputStates(time, ST_STOP);
    return;
  }
  SetOutputStates(time, ST_RUN);
  step_ = PitchToStep(GetPlugSample(kPitchShift));
}

// Moves the last 8 frames to the front and fills the rest from the file, so the taps run on across
// the seam. After a short read the remainder is zeros, and the end is reported at the next call,
// once those have been played.
bool ug_wave_in::RefillBuffer() {
  if (read_position_ >= data_length_) {
    inner_ = &ug_wave_in::EndRoutine;
    ResetSleepCounter();
    return true;
  }
  const int history = 8 * channels_;
  std::copy(buffer_.begin() + kBufferFloats - history, buffer_.begin() + kBufferFloats, buffer_.begin());
  auto* bytes = reinterpret_cast<std::uint8_t*>(buffer_.data() + history);
  const auto wanted = static_cast<std::size_t>(kBufferFloats - history) * static_cast<std::size_t>(bytes_per_sample_);
  const std::size_t samples = ReadBlock(bytes, wanted) / static_cast<std::size_t>(bytes_per_sample_);
  ConvertToFloats(samples);
  std::fill(buffer_.begin() + history + static_cast<std::ptrdiff_t>(samples), buffer_.begin() + kBufferFloats, 0.0f);
  // The same frame keeps its place relative to the data: mono index 4092 becomes 4092 - 4088 = 4,
  // where the old float 4092 now lies. An index that a large step carried past the buffer's end
  // lands correctly too.
  read_index_ -= kBufferFloats - history;
  return false;
}

// A short read (the file ends early, a read error) leaves the data used up after what came.
std::size_t ug_wave_in::ReadBlock(std::uint8_t* bytes, std::size_t wanted) {
  // Decided once per block, so a gate that falls takes effect at the next refill, after the frames
  // already buffered. The data behind the loop then plays to its end. Once the position is past
  // the loop, a high gate does not lead back into it.
  const bool looping = data_length_ >= loop_end_ && read_position_ < loop_end_ &&
                       GetPlugSample(kGate) > 0.0f;
  std::size_t got = 0;
  // A short loop may go round many times in one block. With a loop at bytes 400 to 800 and 8160
  // bytes wanted from position 0, it reads 800, then 18 times 400, then 160, and stops at position
  // 560.
  while (got < wanted) {
    const std::uint64_t until = looping ? loop_end_ : data_length_;
    // The difference cannot go below zero: looping requires a position before loop_end_, and
    // RefillBuffer has ruled out one at or past the data's end.
    const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(wanted - got, until - read_position_));
    const std::size_t read = file_->Read(bytes + got, piece);
    got += read;
    read_position_ += read;
    if (read < piece) {
      read_position_ = data_length_;
      break;
    }
    if (!looping) break;
    if (read_position_ == loop_end_) {
      read_position_ = loop_start_;
      file_->Seek(data_offset_ + loop_start_);
    }
  }
  return got;
}

// In place, from the last sample down: each float lies at or after its raw bytes.
void ug_wave_in::ConvertToFloats(std::size_t samples) {
  float* floats = buffer_.data() + 8 * channels_;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(floats);
  for (std::size_t i = samples; i-- > 0;) {
    float value = 0.0f;
    if (bytes_per_sample_ == 1) {
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1.0 and 255 about 0.992.
      value = static_cast<float>(bytes[i] - 128) / 128.0f;
    } else if (bytes_per_sample_ == 2) {
      value = static_cast<float>(static_cast<std::int16_t>(ReadLittleU16(bytes + 2 * i))) / 32768.0f;
    } else {
      value = std::bit_cast<float>(ReadLittleU32(bytes + 4 * i));
      // One NaN or infinity would spoil every output sample whose eight taps include it.
      if (!std::isfinite(value)) value = 0.0f;
    }
    floats[i] = value;
  }
}

template <int kChannels>
void ug_wave_in::Play(int offset, int count) {
  const bool pitch_streams = pitch_state_ == ST_RUN;
  // Each output reads where the file stands, then steps on: frame 0 sounds at the gate's sample.
  for (int i = offset; i < offset + count; ++i) {
    // Checked before the read, so the taps always have their 4 frames ahead. When it returns true,
    // inner_ is already EndRoutine, and this call has to silence only the rest of its own span.
    if (read_index_ >= limit_ && RefillBuffer()) {
      const int done = i - offset;
      SetOutputStates(GetSampleClock() + done, ST_STOP);
      // RefillBuffer has just restarted the sleep count, so the silent samples written here are
      // taken off it as EndRoutine would do.
      samples_until_sleep_ -= count - done;
      ZeroOutputs(i, count - done);
      playing_ = false;
      return;
    }
    // The blend starts 3 frames before the current one. Even straight after a refill the index is
    // at least 4 for mono or 8 for stereo, so this stays inside the buffer.
    const float* taps = buffer_.data() + read_index_ - 3 * kChannels;
    const auto left = static_cast<float>(SincBlend(taps, kChannels, sinc_, phase_) * kReadScale);
    left_[i] = left;
    right_[i] = kChannels == 1 ? left : static_cast<float>(SincBlend(taps + 1, kChannels, sinc_, phase_) * kReadScale);
    if (pitch_streams) step_ = PitchToStep(pitch_[i]);
    phase_ += step_;
    // The top 8 bits are whole frames, the lower 24 the fraction. With a step of 1.5 frames
    // (0x1800000) from phase 0, the index moves by 1 and 0x800000 remains; the next sum is
    // 0x2000000, which moves it by 2 and leaves 0.
    if (static_cast<std::int32_t>(phase_) > 0xFFFFFF) {
      read_index_ += static_cast<int>(phase_ >> 24) * kChannels;
      phase_ &= 0xFFFFFF;
    }
  }
}

// Writes silence until the sleep count has run out, then lets the module sleep. A gate state other
// than 0 keeps it awake, since GateRoutine must still look for a rise.
void ug_wave_in::EndRoutine(int offset, int count) {
  if (samples_until_sleep_ >= 0) ZeroOutputs(offset, count);
  samples_until_sleep_ -= count;
  if (gate_state_ == 0 && samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}

void ug_wave_in::ZeroOutputs(int offset, int count) {
  std::fill(left_ + offset, left_ + offset + count, 0.0f);
  std::fill(right_ + offset, right_ + offset + count, 0.0f);
}

OV_ENGINE_CLASS(ug_wave_in);
