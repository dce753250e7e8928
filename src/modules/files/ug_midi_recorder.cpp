#include "modules/files/ug_midi_recorder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/ov_audio_master.h"
#include "modules/midi/midi_shared.h"
#include "registry/module_class_binding.h"

namespace {

constexpr int kOpenFlags = platform::os::OutputFile::kBinary | platform::os::OutputFile::kCreate |
                           platform::os::OutputFile::kNoTruncate | platform::os::OutputFile::kWrite;
constexpr std::size_t kLongestEvent = 10 + 3;  // a 64-bit delta in 7-bit groups, status, two data bytes
constexpr std::array<std::uint8_t, 4> kEndOfTrack{0x00, 0xFF, 0x2F, 0x00};

void PutBig(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
}

}  // namespace

// A file left open (the engine never closed the module) keeps its placeholder headers.
ug_midi_recorder::~ug_midi_recorder() = default;

void ug_midi_recorder::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&file_name_, "File Name", DR_IN, PT_TEXT, "orvand", "mid", 16, "A MIDI (*.mid) file.");
  declarations.emplace_back(&midi_in_, "MIDI In", DR_IN, PT_MIDI, "", "", 0, "");
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "-1", "All=-1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
                            3, "MIDI Channel");
}

void ug_midi_recorder::RunBlock(int sample_count) {
  QueueMidiInput(midi_in_, channel_, 0);
  ug_base::RunBlock(sample_count);
}

void ug_midi_recorder::HandleEvent(ug_event& event) {
  if (event.type == UET_MIDI) {
    WriteEvent(event.time, event.param1);
  } else {
    ug_base::HandleEvent(event);
  }
}

void ug_midi_recorder::HandlePlugState(sample_clock, connector&, state_type) {}

void ug_midi_recorder::Open() {
  ug_base::Open();
  track_bytes_ = 0;
  last_event_ms_ = 0;
  write_failed_ = false;
  written_ = false;
  OpenMidiFile();
}

// At the engine's start, off the audio thread: an existing take is kept until the first event.
void ug_midi_recorder::OpenMidiFile() {
  if (!GetAudioMaster()->OpenFile(file_, file_name_, "mid", kOpenFlags)) Fail("File open error : " + file_.GetFilePath());
}

void ug_midi_recorder::Fail(std::string_view text) {
  if (!write_failed_) ShowMessage(text);
  write_failed_ = true;
  GetAudioMaster()->RequestStop();
}

void ug_midi_recorder::WriteEvent(sample_clock time, int message) {
  int status = MidiStatus(message);
  if (status >= 0xF0 || status < 0x80 || write_failed_ || !file_.IsOpen()) return;
  const int data1 = MidiData1(message);
  const int data2 = MidiData2(message);
  if ((status & 0xF0) == 0x90 && data2 == 0) status = 0x80 | (status & 0x0F);
  const auto rate = static_cast<std::int64_t>(GetAudioMaster()->GetSampleRate());
  const std::int64_t ms = rate > 0 ? time * 1000 / rate : 0;
  auto delta = static_cast<std::uint64_t>(std::max<std::int64_t>(ms - last_event_ms_, 0));

  // The first event brings the placeholder headers; every event brings the end of the track.
  std::array<std::uint8_t, kHeaderBytes + kLongestEvent + kEndOfTrack.size()> bytes{};
  std::size_t count = written_ ? 0 : kHeaderBytes;
  const std::size_t event_at = count;
  // Most significant group first: the groups are gathered from the low end, then reversed.
  std::array<std::uint8_t, 10> groups{};
  std::size_t group_count = 0;
  do {
    groups[group_count++] = static_cast<std::uint8_t>(delta & 0x7F);
    delta >>= 7;
  } while (delta != 0);
  while (group_count > 0) {
    --group_count;
    bytes[count++] = static_cast<std::uint8_t>(groups[group_count] | (group_count > 0 ? 0x80 : 0));
  }
  bytes[count++] = static_cast<std::uint8_t>(status);
  bytes[count++] = static_cast<std::uint8_t>(data1);
  const int kind = status & 0xF0;
  if (kind != 0xC0 && kind != 0xD0) bytes[count++] = static_cast<std::uint8_t>(data2);
  const std::size_t event_bytes = count - event_at;
  std::copy(kEndOfTrack.begin(), kEndOfTrack.end(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
  count += kEndOfTrack.size();

  const std::uint64_t at = written_ ? kHeaderBytes + track_bytes_ : 0;
  const std::size_t wrote = file_.WriteAt(at, bytes.data(), count);
  // A first write that reached nothing leaves the file as the open found or made it.
  written_ = written_ || wrote > 0;
  if (wrote < count) {
    // The end of the track goes back over the cut event, where the file already has room.
    if (written_) file_.WriteAt(kHeaderBytes + track_bytes_, kEndOfTrack.data(), kEndOfTrack.size());
    Fail("Error writing file");
    return;
  }
  track_bytes_ += static_cast<std::uint32_t>(event_bytes);
  // An early-stamped event is stored at the time base (delta 0), which never moves back: the
  // events after it keep their own times.
  last_event_ms_ = std::max(last_event_ms_, ms);
}

void ug_midi_recorder::FinishMidiFile() {
  if (!file_.IsOpen()) return;
  if (!written_) {
    file_.CloseUnused();
    return;
  }
  // What follows the end of the track (a longer last take, a cut event) goes.
  const std::uint64_t end = kHeaderBytes + track_bytes_ + kEndOfTrack.size();
  track_bytes_ += static_cast<std::uint32_t>(kEndOfTrack.size());
  std::array<std::uint8_t, kHeaderBytes> header{};
  std::memcpy(header.data(), "MThd", 4);
  PutBig(header.data() + 4, 6, 4);
  PutBig(header.data() + 8, 0, 2);
  PutBig(header.data() + 10, 1, 2);
  header[12] = 0xE7;  // -25 frames a second of 40 ticks: 1000 ticks a second
  header[13] = 0x28;
  std::memcpy(header.data() + 14, "MTrk", 4);
  PutBig(header.data() + 18, track_bytes_, 4);
  if (file_.WriteAt(end - kEndOfTrack.size(), kEndOfTrack.data(), kEndOfTrack.size()) != kEndOfTrack.size() ||
      file_.WriteAt(0, header.data(), header.size()) != header.size() || !file_.Truncate(end)) {
    Fail("Error writing file");
    // Without its headers no reader takes the file: one the open made goes.
    file_.CloseUnused();
    return;
  }
  file_.Close();
}

void ug_midi_recorder::Close() {
  FinishMidiFile();
  ug_base::Close();
}

OV_ENGINE_CLASS(ug_midi_recorder);
