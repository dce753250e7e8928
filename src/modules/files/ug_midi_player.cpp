/*
 * Plays a MIDI file held whole in memory by means of calls that schedule their successors. Open
 * loads the file, fixes the start position and runs the first Tick, which sends a clock if one is
 * due and hands over to ServeTick. That sends the due events of each track, picks the nearest tick
 * with an event or a clock, and schedules the next Tick there. Ticks become samples through an
 * anchor (a tick and its exact position) and the samples per tick, so both must change together
 * when the tempo changes or the song loops.
 */
#include "modules/files/ug_midi_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/data_file.h"
#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "registry/module_class_binding.h"

namespace {

// The 8 bytes of chunk name and length, then three 16-bit words: format, track count and division.
constexpr std::size_t kHeaderBytes = 14;
// No Standard MIDI File comes near this; a larger file is refused rather than read whole.
constexpr std::uint64_t kLargestFile = std::uint64_t{1} << 26;
// Four groups of 7 bits, so a length or delta is at most 0x0FFFFFFF.
constexpr int kVarLenBytes = 4;
constexpr double kLatestCall = 4.0e18;  // samples; far beyond any run
constexpr int kClock = 0xF8;
constexpr int kStart = 0xFA;
constexpr int kStop = 0xFC;
// SMPTE time: MIDI clock as at 120 bpm, 48 clocks a second.
constexpr double kSmpteClocksPerSecond = 48.0;

// Most significant byte first, at most 4 bytes. There is no range check here: the caller makes
// sure that `at + bytes` lies within the data.
std::uint32_t ReadBig(const std::vector<std::uint8_t>& data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | data[at + static_cast<std::size_t>(i)];
  return value;
}

}  // namespace

ug_midi_player::ug_midi_player() = default;
ug_midi_player::~ug_midi_player() = default;

// The order must follow the Plug enum, whose values serve as plug indexes. Tempo has no variable
// bound to it and is read with GetPlugSample instead.
void ug_midi_player::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&file_name_, "File Name", DR_IN, PT_TEXT, "popcorn", "mid", 16, "A MIDI filename(*.mid)");
  declarations.emplace_back(nullptr, "Tempo", DR_IN, PT_AUDIO, "12", "16,5,16,5", 0x200, "10V = 100 bpm");
  declarations.emplace_back(&midi_out_, "MIDI Out", DR_OUT, PT_MIDI, "", "", 0, "");
  declarations.emplace_back(&ignore_tempo_changes_, "Ignore MIDI tempo Changes", DR_PARAMETER, PT_BOOL, "0", "", 0,
                            "Tempo is usually set by the MIDI file, this setting overrides it.");
  declarations.emplace_back(&loop_mode_, "Loop Mode", DR_PARAMETER, PT_BOOL, "0", "", 0,
                            "Entire sequence loops from end, back to beginning");
}

// Returns 1 so that LoadMidiFile can end with it. The zero division also turns later SetTempo
// calls into no-ops.
int ug_midi_player::Refuse() {
  track_count_ = 0;
  division_ = 0;
  ShowMessage("This is NOT a Standard MIDI File");
  GetAudioMaster()->RequestStop();
  return 1;
}

int ug_midi_player::LoadMidiFile() {
  track_count_ = 0;
  division_ = 0;
  unknown_reported_ = false;
  song_ended_ = false;
  data_.clear();
  std::unique_ptr<DataFile> file = GetAudioMaster()->GetApplication().OpenDataFile(file_name_, "mid");
  if (file == nullptr) {
    ShowMessage("Cannot Find/Load this file.  Check your Audio Preferences MIDI path setting: " + file_name_);
    return 1;
  }
  if (file->GetLength() > kLargestFile) return Refuse();
  data_.resize(static_cast<std::size_t>(file->GetLength()));
  // Cut to what was really read, so that the later bounds checks, which rest on data_.size(), hold
  // after a short read.
  data_.resize(file->Read(data_.data(), data_.size()));
  file.reset();
  if (data_.size() < kHeaderBytes || std::memcmp(data_.data(), "MThd", 4) != 0) return Refuse();

  // The top bit of the division selects the time form: set for SMPTE frames, clear for ticks per
  // quarter note.
  const std::uint32_t division = ReadBig(data_, 12, 2);
  const double rate = GetAudioMaster()->GetSampleRate();
  if ((division & 0x8000) != 0) {
    // SMPTE time plays in real time: -frames per second (-29 for 29.97) and ticks per frame.
    const auto frames = static_cast<std::int8_t>(division >> 8);
    const std::uint32_t ticks_per_frame = division & 0xFF;
    if (ticks_per_frame == 0) return Refuse();
    const double ticks_per_second = (frames == -29 ? 29.97 : -static_cast<double>(frames)) * ticks_per_frame;
    smpte_ = true;
    samples_per_tick_ = rate / ticks_per_second;
    // At 25 frames of 40 ticks there are 1000 ticks a second, and 1000 / 48 is cut to a clock
    // every 20 ticks. The minimum of 1 keeps next_clock_ moving forward.
    clock_interval_ = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(ticks_per_second / kSmpteClocksPerSecond));
    division_ = static_cast<int>(division);
  } else {
    if (division == 0) return Refuse();
    smpte_ = false;
    division_ = static_cast<int>(division);
    // MIDI clock runs at 24 per quarter note: a division of 480 gives one every 20 ticks. A
    // division below 24 is held to one clock per tick.
    clock_interval_ = std::max<std::uint64_t>(1, division / 24);
  }
  // Rewind walks this many track chunks, so the count is held to the size of tracks_.
  track_count_ = static_cast<int>(std::min<std::uint32_t>(ReadBig(data_, 10, 2), kMaxTracks));
  Rewind();
  return 0;
}

// Reads a variable-length number, 7 bits a byte, until a byte without the top bit: 0x81 0x48 gives
// 1 * 128 + 72 = 200. Stops at the track's end too, giving what it has so far, or 0 when nothing
// is left.
std::uint32_t ug_midi_player::ReadLength(MidiPlayerTrack& track) const {
  std::uint32_t value = 0;
  for (int i = 0; i < kVarLenBytes && track.cursor < track.end; ++i) {
    const std::uint8_t byte = data_[track.cursor++];
    value = value << 7 | (byte & 0x7F);
    if ((byte & 0x80) == 0) break;
  }
  return value;
}

void ug_midi_player::Rewind() {
  // Each chunk's length is held to the file; the header chunk is passed over by its own length.
  const std::size_t size = data_.size();
  // Needs the 8 bytes of chunk header at `at` to lie within the file, or the subtraction would
  // wrap; the loop below tests that before each call.
  const auto chunk_end = [&](std::size_t at) {
    return at + 8 + std::min<std::uint64_t>(ReadBig(data_, at + 4, 4), size - at - 8);
  };
  // `chunk` stays on the last chunk found, so each search first steps past it: past the header for
  // track 0, past the previous track for the others. A track for which no chunk is left keeps
  // start and end at 0 and counts as finished.
  std::size_t chunk = 0;
  for (int i = 0; i < track_count_; ++i) {
    MidiPlayerTrack& track = tracks_[static_cast<std::size_t>(i)];
    track = MidiPlayerTrack{};
    for (;;) {
      if (chunk + 8 > size) break;
      chunk = chunk_end(chunk);
      if (chunk + 8 > size) break;
      if (std::memcmp(data_.data() + chunk, "MTrk", 4) == 0) {
        track.start = chunk + 8;
        track.end = chunk_end(chunk);
        break;
      }
      if (!unknown_reported_) ShowMessage("We've hit (and skipped over) an UNKNOWN CHUNK\n");
      unknown_reported_ = true;
    }
    track.cursor = track.start;
    // The first delta time gives the tick of the track's first event; ReadEvent adds the later
    // ones.
    track.next_tick = ReadLength(track);
  }
  current_tick_ = 0;
  next_due_ = 0;
  next_clock_ = 0;
  anchor_tick_ = 0;
}

// The anchor moves to current_tick_ at the old speed before the speed changes, so ticks already
// passed keep their positions. With a division of 480 at 120 bpm there are 960 ticks a second, or
// 50 samples a tick at 48 kHz.
void ug_midi_player::SetTempo(double bpm) {
  if (smpte_ || division_ == 0 || std::isnan(bpm)) return;
  bpm = std::clamp(bpm, 10.0, 300.0);
  anchor_position_ = PositionOf(current_tick_);
  anchor_tick_ = current_tick_;
  samples_per_tick_ = static_cast<double>(GetAudioMaster()->GetSampleRate()) / (division_ * bpm / 60.0);
}

// The tick must not lie before the anchor, since the difference is unsigned. Fractions are kept
// and cut only when scheduling, so rounding does not add up from tick to tick.
double ug_midi_player::PositionOf(std::uint64_t tick) const {
  return anchor_position_ + static_cast<double>(tick - anchor_tick_) * samples_per_tick_;
}

void ug_midi_player::ScheduleAt(double position, void (ug_midi_player::*call)()) {
  // Written as a negated comparison so that NaN is turned away as well; no call is then scheduled.
  if (!(position < kLatestCall)) return;
  ScheduleCall(static_cast<sample_clock>(std::floor(position)), call);
}

void ug_midi_player::Open() {
  ug_base::Open();
  if (LoadMidiFile() != 0) return;
  // The anchor comes before SetTempo, which works out its new position from it.
  anchor_position_ = static_cast<double>(GetSampleClock());
  pass_start_ = GetSampleClock();
  SetTempo(static_cast<double>(GetPlugSample(kTempo)) * 100.0);
  tick_time_ = GetSampleClock();
  // Start before the first clock, so that a follower counts that clock as the song's first.
  Send(kStart);
  Tick();
  ResumePlugDestinations(kMidiOut);
}

// Events carry tick_time_ rather than the present clock, so those held back by a full ring keep
// their tick's time.
void ug_midi_player::Send(int message) {
  midi_out_.Write(midi_event{tick_time_, 0, message});
  sent_ = true;
}

// Every reader of the ring has taken room's worth of it; nobody reading, any write is taken.
bool ug_midi_player::HasRoom() const { return midi_out_.GetCapacity() == 0 || !midi_out_.IsFull(); }

void ug_midi_player::Tick() {
  sent_ = false;
  tick_time_ = GetSampleClock();
  // The clock goes out ahead of the events that share its tick.
  if (next_clock_ == current_tick_) {
    Send(kClock);
    next_clock_ += clock_interval_;
  }
  serving_ = next_due_ == current_tick_;
  if (serving_) next_due_ = kNoTick;
  ServeTick();
}

// Also called again by itself when the ring was full: serving_ is then still set and the track
// cursors mark where to go on. Tracks are served in file order, so at one tick the events of track
// 0 come before those of track 1.
void ug_midi_player::ServeTick() {
  if (serving_) {
    for (int i = 0; i < track_count_; ++i) {
      MidiPlayerTrack& track = tracks_[static_cast<std::size_t>(i)];
      while (track.cursor < track.end && track.next_tick <= current_tick_) {
        if (!HasRoom()) {
          // The rest of the tick waits, in order and at the tick's time, for the readers of the
          // next sub-block.
          if (sent_) ResumePlugDestinations(kMidiOut);
          sent_ = false;
          ScheduleCall(GetAudioMaster()->GetSliceEnd(), &ug_midi_player::ServeTick);
          return;
        }
        ReadEvent(track);
      }
    }
    serving_ = false;
    // With everything due now sent, the nearest event of the unfinished tracks is next; kNoTick
    // remains when all tracks have ended.
    for (int i = 0; i < track_count_; ++i) {
      const MidiPlayerTrack& track = tracks_[static_cast<std::size_t>(i)];
      if (track.cursor < track.end) next_due_ = std::min(next_due_, track.next_tick);
    }
  }
  if (next_due_ == kNoTick) {
    const double here = PositionOf(current_tick_);
    // A pass that began at this very sample would repeat here for ever: the song ends instead,
    // for good.
    if (loop_mode_ && !song_ended_ && static_cast<sample_clock>(std::floor(here)) != pass_start_) {
      anchor_position_ = here;
      pass_start_ = static_cast<sample_clock>(std::floor(here));
      // The clock keeps its phase across the loop point: one clock per interval, none extra.
      const std::uint64_t clock_ahead = next_clock_ - current_tick_;
      // Rewind resets the anchor tick and next_clock_, so the new anchor position and the clock's
      // distance are taken beforehand. If the song ends at tick 1930 with a clock due at 1940, the
      // new pass sends its first clock at tick 10.
      Rewind();
      next_clock_ = clock_ahead;
    } else {
      // Clock ticks still follow, and at the next one the position would differ from pass_start_;
      // without this flag Loop Mode would then start over.
      song_ended_ = true;
      Send(kStop);
      ScheduleCall(static_cast<sample_clock>(static_cast<double>(GetSampleClock()) +
                                             0.5 * static_cast<double>(GetAudioMaster()->GetSampleRate())),
                   &ug_midi_player::RequestEngineStop);
    }
  }
  const std::uint64_t next = std::min(next_clock_, next_due_);
  // Takes the clock's tick too if that is nearer, so the next Tick always runs the serving part,
  // which works out next_due_ afresh from the tracks.
  next_due_ = next;
  ScheduleAt(PositionOf(next), &ug_midi_player::Tick);
  // Until the next Tick this names the tick to come. A Tempo change in between therefore anchors
  // there, and the call already scheduled keeps its sample.
  current_tick_ = next;
  if (sent_) ResumePlugDestinations(kMidiOut);
}

// Needs at least one byte left in the track. Takes one event and the delta after it, working on
// copies of the running status that are stored back at the end.
void ug_midi_player::ReadEvent(MidiPlayerTrack& track) {
  working_status_ = track.running_status;
  working_channel_ = track.running_channel;
  const std::uint8_t byte = data_[track.cursor];
  if (byte >= 0x80) {
    ++track.cursor;
    if (byte == 0xF0 || byte == 0xF7) {
      const std::uint32_t length = ReadLength(track);
      // Held to the track's end, so that the cursor never passes it and `end - cursor` cannot
      // wrap.
      track.cursor += std::min<std::size_t>(length, track.end - track.cursor);
      working_status_ = 0;
    } else if (byte == 0xFF) {
      ReadMetaEvent(track);
      working_status_ = 0;
    } else {
      working_status_ = byte & 0xF0;
      working_channel_ = byte & 0x0F;
      SendChannelMessage(track);
    }
  } else if (working_status_ != 0) {
    // Under running status the byte is already the first data byte, so the cursor stays on it for
    // SendChannelMessage to read.
    SendChannelMessage(track);
  } else {
    ++track.cursor;  // a data byte with no running status in force
  }
  // Added to the event's own tick, not to the present one. A delta of 0 leaves the next event due
  // in the same pass of ServeTick.
  if (track.cursor < track.end) track.next_tick += ReadLength(track);
  track.running_status = working_status_;
  track.running_channel = working_channel_;
}

// Packs status, first and second data byte from the low end: 0x93, 60, 100 becomes 0x643C93.
// Program change and channel pressure have one data byte, and a byte beyond the track's end reads
// as 0.
void ug_midi_player::SendChannelMessage(MidiPlayerTrack& track) {
  const auto next_byte = [&]() -> int { return track.cursor < track.end ? data_[track.cursor++] : 0; };
  const int data1 = next_byte();
  const int data2 = working_status_ == 0xC0 || working_status_ == 0xD0 ? 0 : next_byte();
  Send((working_status_ | working_channel_) | data1 << 8 | data2 << 16);
}

void ug_midi_player::ReadMetaEvent(MidiPlayerTrack& track) {
  const std::uint8_t type = track.cursor < track.end ? data_[track.cursor++] : 0;
  const std::uint32_t length = ReadLength(track);
  const std::size_t held = std::min<std::size_t>(length, track.end - track.cursor);
  // A tempo event holds microseconds per quarter note in 3 bytes: 500000 gives 120 bpm. The length
  // test keeps the read inside the track, and 0 is passed over because it would divide by zero.
  if (type == 0x51 && !ignore_tempo_changes_ && held >= 3) {
    const std::uint32_t tempo = ReadBig(data_, track.cursor, 3);
    if (tempo != 0) SetTempo(60000000.0 / tempo);
  }
  track.cursor += held;
}

void ug_midi_player::RequestEngineStop() { GetAudioMaster()->RequestStop(); }

void ug_midi_player::HandlePlugState(sample_clock, connector& from, state_type) {
  // Changes reported in the first samples are passed over, as Open has already read the file name
  // and the tempo.
  if (GetSampleClock() <= 10) return;
  const int index = IndexOfPlug(from.GetDestination());
  if (index == kTempo) {
    SetTempo(static_cast<double>(GetPlugSample(kTempo)) * 100.0);
  } else if (index == kFileName) {
    ShowMessage("Filename change will take effect next time you push 'Play'");
  }
}

OV_ENGINE_CLASS(ug_midi_player);
