/*
 * Turns clock ticks into MIDI: each tick sends a clock message, plays the bar events due on it and
 * moves to the next bar once the length is reached. With internal sync a tick schedules its own
 * successor; otherwise incoming clock messages drive it while running. Two bars and two readers
 * alternate, so that the end of one bar can still play over the start of the next. The window
 * thread reaches the playing side through atomics, which are read at the next tick or bar change.
 * Whatever is sent goes through one output, and a memory of sounding notes pairs each note-off
 * with its note-on.
 */
#include "modules/midi/ug_step_sequencer.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "engine/ov_audio_master.h"
#include "modules/midi/midi_shared.h"
#include "modules/midi/ug_midi_device.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_step_sequencer);

namespace {

constexpr int kClock = 0xF8;
constexpr int kStart = 0xFA;
constexpr int kContinue = 0xFB;
constexpr int kStop = 0xFC;
constexpr int kTicksPerBeatLed = 48;  // the beat LED lights on every second beat for a sixteenth
constexpr int kLedOffTick = 12;
// A quarter of a beat: with no pattern to play, the sequencer looks for one again every 6 ticks.
constexpr int kEmptyBarTicks = 6;

int HeldNote(int note) { return std::clamp(note, 0, 127); }
int Kind(int message) { return MidiStatus(message) & 0xF0; }

}  // namespace

ug_step_sequencer::ug_step_sequencer() {
  // The marker lies far outside the transposes a note can give (-60 to 67), so a stored transpose
  // is never taken for silence.
  note_memory_.fill(kNotSounding);
  SetProcessRoutine(&ug_step_sequencer::EmptyRoutine);
}

// The order must follow the Plug enum, since Send addresses the output by its index kMidiOut.
void ug_step_sequencer::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 3, "MIDI Channel");
  declarations.emplace_back(&midi_in_, "MIDI In", DR_IN, PT_MIDI, "0", "", 0,
                            "Used to Sync tempo to an external MIDI clock source.");
  declarations.emplace_back(&IgnoreProgramChangeVariable(), "Ignore Program Change", DR_PARAMETER, PT_BOOL, "0", "",
                            0, "Prevents this responding to patch changes from 'Patch Select' module");
  declarations.emplace_back(&midi_out_, "MIDI Out", DR_OUT, PT_MIDI, "", "", 0,
                            "Connect this to a Synth.  Also outputs MIDI time sync info.");
  declarations.emplace_back(&sync_, "Sync", DR_PARAMETER, PT_ENUM, "0", "Internal,MIDI In", 0,
                            "Synchronise Timing to MIDI Input, or Self-Generate Timing");
}

// 24 ticks per beat over 60 seconds make the factor 0.4: 120 beats per minute give 48 ticks a
// second, or 1000 samples a tick at 48 kHz. A tempo that is not finite counts as 120, and the
// lower bound keeps the divisor above 0.
void ug_step_sequencer::PatternChanged(float tempo, float sample_rate) {
  const float bpm = std::isfinite(tempo) ? std::clamp(tempo, 1.0f, 300.0f) : 120.0f;
  samples_per_tick_.store(sample_rate / (bpm * 0.4f), std::memory_order_relaxed);
  pattern_changed_.store(true, std::memory_order_relaxed);
}

void ug_step_sequencer::Open() {
  ug_control::Open();
  if (samples_per_tick_.load(std::memory_order_relaxed) <= 0.0f) {
    samples_per_tick_.store(GetAudioMaster()->GetSampleRate() / 48.0f, std::memory_order_relaxed);
  }
  current_bar_ = &bars_[0];
  song_ended_ = false;
  bar_index_.store(0, std::memory_order_relaxed);
  running_ = false;
  // Plays from the chain's first entry, without advancing; the first tick needs the reader and bar
  // set here.
  NextBar(false);
  if (sync_ == kInternal) {
    ScheduleCall(GetSampleClock(), &ug_step_sequencer::TickAndSchedule);
    Send(kStart);
  }
  SetProcessRoutine(&ug_step_sequencer::EmptyRoutine);
}

void ug_step_sequencer::RunBlock(int sample_count) {
  QueueMidiInput(midi_in_, channel_, 0);
  ug_base::RunBlock(sample_count);
}

void ug_step_sequencer::HandleEvent(ug_event& event) {
  if (event.type == UET_MIDI) {
    HandleMidi(event.param1);
  } else {
    ug_control::HandleEvent(event);
  }
}

void ug_step_sequencer::HandleMidi(int message) {
  const int status = MidiStatus(message);
  if (sync_ == kMidiInSync) {
    switch (status) {
      case kClock:
        if (running_) Tick();
        return;
      case kStart:
        running_ = true;
        // Sounding notes end before the start message goes out.
        Rewind();
        Send(kStart);
        return;
      case kContinue:
        running_ = true;
        Send(kContinue);
        return;
      case kStop:
        // The tick and the readers stay where they are, so that a later continue resumes in
        // mid-bar.
        running_ = false;
        Send(kStop);
        AllNotesOff();
        return;
      default:
        break;
    }
  }
  // Note 72 transposes up by 12. With internal sync the clock messages also come this far, but
  // their high nibble is 0xF0 and they change nothing.
  if ((status & 0xF0) == 0x90) transpose_ = MidiData1(message) - 60;
}

void ug_step_sequencer::TickAndSchedule() {
  Tick();
  // The fraction lost to whole samples is carried over, or the tempo would drift: at 44.1 kHz and
  // 130 beats per minute a tick is 848.08 samples, so about every 13th lasts 849 instead of 848.
  const float t = samples_per_tick_.load(std::memory_order_relaxed) + tick_fraction_;
  tick_fraction_ = t - std::floor(t);
  ScheduleCallAfter(static_cast<sample_clock>(t), &ug_step_sequencer::TickAndSchedule);
}

void ug_step_sequencer::Tick() {
  Send(kClock);
  ServeReaders();
  // -1 leaves the LED as it is; the panel is asked to update only when the value changes.
  const int beat = tick_ % kTicksPerBeatLed == 0 ? 100 : tick_ % kTicksPerBeatLed == kLedOffTick ? 0 : -1;
  if (beat >= 0 && beat != beat_.load(std::memory_order_relaxed)) {
    beat_.store(beat, std::memory_order_relaxed);
    RequestGuiUpdate();
  }
  // A bar ends once the tick reaches its length, so that a bar of length 0 cannot stall.
  if (++tick_ >= current_bar_->GetLength()) NextBar(true);
}

// The counter holds the ticks waited since the last event. A delta of 3 at the start of a bar is
// passed over on ticks 0 to 2 and played on tick 3; a delta of 0 plays on the same tick as the
// event before it. Call once per tick for each real reader, as every call moves it. A message of 0
// takes up its delta but ends the walk for this tick without an action.
template <class Action>
void ug_step_sequencer::Walk(Reader& reader, Action action) {
  while (reader.HasEvent()) {
    const MidiEvent& event = reader.bar->GetEvents()[reader.next];
    if (reader.counter != event.delta) {
      ++reader.counter;
      return;
    }
    ++reader.next;
    reader.counter = 0;
    if (event.message == 0) return;
    action(event.message);
  }
}

void ug_step_sequencer::ServeReaders() {
  // A note held over from the previous bar (a slid last step) ends after the new bar's notes
  // start, so that the glide is kept, except where the new bar starts that same note again: that
  // one ends first, or its note-off would end the new note.
  Reader& current = *current_reader_;
  Reader& previous = &current == &readers_[0] ? readers_[1] : readers_[0];
  std::bitset<128> restarted;
  // Walked as a copy, so that the current reader still finds these events when they are played
  // below.
  Reader ahead = current;
  Walk(ahead, [&](int message) {
    if (Kind(message) == 0x90) restarted.set(static_cast<std::size_t>(MidiData1(message)));
  });
  const auto ends_restarted = [&](int message) {
    return Kind(message) == 0x80 && restarted.test(static_cast<std::size_t>(MidiData1(message)));
  };
  // Again a copy: the real reader passes the same events in the last walk, which skips the
  // note-offs sent here, so each goes out once.
  Reader first = previous;
  Walk(first, [&](int message) {
    if (ends_restarted(message)) Play(message);
  });
  Walk(current, [&](int message) { Play(message); });
  Walk(previous, [&](int message) {
    if (!ends_restarted(message)) Play(message);
  });
}

// The note-off uses the transpose stored at the note-on, not the present one: note 60 started at
// +12 sounds as 72 and is ended as 72 even if the transpose has since gone back to 0. The memory
// is indexed by the pattern's own note, before transposing.
void ug_step_sequencer::Play(int message) {
  const int status = MidiStatus(message);
  if (status < 0xF0) {
    const int note = MidiData1(message);
    const int kind = Kind(message);
    int played = note;
    if (kind == 0x90) {
      note_memory_[static_cast<std::size_t>(note)] = transpose_;
      played = HeldNote(note + transpose_);
    } else if (kind == 0x80) {
      played = HeldNote(note + note_memory_[static_cast<std::size_t>(note)]);
      note_memory_[static_cast<std::size_t>(note)] = kNotSounding;
    }
    message = (kind | Channel()) | played << 8 | (message & 0xFF0000);
  }
  Send(message);
}

void ug_step_sequencer::NextBar(bool advance) {
  tick_ = 0;
  int pattern = source_ != nullptr ? source_->GetCurrentPattern() : -1;
  if (source_ != nullptr && source_->IsSongMode() && !song_ended_) {
    const int index = bar_index_.load(std::memory_order_relaxed) + (advance ? 1 : 0);
    bar_index_.store(index, std::memory_order_relaxed);
    // An index past the chain's last entry ends the song just as a negative entry does.
    pattern = index < SequencerSource::kChainLength ? source_->GetChainEntry(index) : -1;
    if (pattern < 0) {
      // The bar where the chain ends already plays what every bar after the song plays.
      song_ended_ = true;
      pattern_changed_.store(false, std::memory_order_relaxed);
      pattern = source_->GetCurrentPattern();
    }
  }
  // A reader with events left stays untouched as the previous one, so its held notes still get
  // their note-offs; the other is taken for the new bar.
  Reader& reader = readers_[0].HasEvent() ? readers_[1] : readers_[0];
  current_reader_ = &reader;
  const bool changed = pattern_changed_.load(std::memory_order_relaxed);
  if (pattern != current_bar_->GetPattern() || changed) {
    // The previous reader may still point into the old bar, so the new pattern goes into the other
    // one. If that already holds the pattern and nothing changed, it is reused: a song alternating
    // between two patterns need not rebuild them at each bar.
    current_bar_ = current_bar_ == &bars_[0] ? &bars_[1] : &bars_[0];
    if (pattern != current_bar_->GetPattern() || changed) {
      current_bar_->Clear();
      if (source_ != nullptr && pattern >= 0) {
        source_->BuildPatternEvents(pattern, *current_bar_);
      } else {
        current_bar_->SetLength(kEmptyBarTicks);
      }
      current_bar_->SetPattern(pattern);
      pattern_changed_.store(false, std::memory_order_relaxed);
    }
  }
  reader = Reader{current_bar_, 0, 0};
  RequestGuiUpdate();
}

// Starts the current bar over and keeps the place in the song. Sounding notes end first, since the
// restarted bar may start them again and overwrite their memory.
void ug_step_sequencer::Rewind() {
  AllNotesOff();
  current_reader_->next = 0;
  current_reader_->counter = 0;
  tick_ = 0;
}

void ug_step_sequencer::AllNotesOff() {
  for (std::size_t note = 0; note < note_memory_.size(); ++note) {
    if (note_memory_[note] == kNotSounding) continue;
    // Computed as in Play, limit included, so that it names the note that was really started.
    Send((0x80 | Channel()) | HeldNote(static_cast<int>(note) + note_memory_[note]) << 8);
    note_memory_[note] = kNotSounding;
  }
}

// Messages of one tick carry the same time, so the order of the calls is their order in the
// output.
void ug_step_sequencer::Send(int message) {
  midi_out_.Write(midi_event{GetSampleClock(), 0, message});
  ResumePlugDestinations(kMidiOut);
}
