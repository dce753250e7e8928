/*
 * Drives module inputs and records module outputs with small modules that run inside the engine
 * themselves. The audio and MIDI feeds write their output from a process routine, while value
 * changes travel as timed events, so a change made between runs lands on its exact sample. The
 * probes append whatever their input holds for each slice they process, which makes their records
 * follow engine time.
 */
#include "support/bench_modules.h"

#include <algorithm>
#include <bit>

#include "engine/ov_audio_master.h"

namespace engine_test {
namespace {

// A value change of ConstantFeed and ListFeed: their own event type, the value's bits in param1.
constexpr int kFeedValueEvent = 1000;

}  // namespace

void ConstantFeed::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
}

void ConstantFeed::Open() {
  ug_base::Open();
  Change(GetSampleClock(), value_);
}

void ConstantFeed::SetAt(sample_clock time, float value) {
  // The float travels as its bit pattern: 1.0f goes as 0x3F800000, and HandleEvent casts it back
  // unchanged.
  const sample_clock now = GetAudioMaster()->GetEngineClock();
  AddEvent(GetAudioMaster()->NewEvent(std::max(time, now), kFeedValueEvent, std::bit_cast<int>(value)), true);
}

void ConstantFeed::HandleEvent(ug_event& event) {
  if (event.type == kFeedValueEvent) {
    Change(event.time, std::bit_cast<float>(event.param1));
  } else {
    ug_base::HandleEvent(event);
  }
}

// Serves both the opening and each later change. Installing Fill again replaces SleepRoutine in a
// feed that had gone to sleep.
void ConstantFeed::Change(sample_clock time, float value) {
  value_ = value;
  ResetSleepCounter();
  SetProcessRoutine(&ConstantFeed::Fill);
  GetPlug(0)->SetState(time, ST_STATIC);
}

void ConstantFeed::Fill(int offset, int count) {
  std::fill_n(out_ + offset, count, value_);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}

void StreamFeed::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
}

void StreamFeed::Open() {
  ug_base::Open();
  SetProcessRoutine(&StreamFeed::Stream);
  GetPlug(0)->SetState(GetSampleClock(), ST_RUN);
}

void StreamFeed::Stream(int offset, int count) {
  // The signal is asked by engine time but stored from offset: at clock 256 with count 64, times
  // 256 to 319 go to out_[offset] up to out_[offset + 63].
  const sample_clock start = GetSampleClock();
  for (int i = 0; i < count; ++i) out_[offset + i] = signal_(start + static_cast<sample_clock>(i));
}

void ListFeed::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&value_, "Out", DR_OUT, PT_ENUM, "0", "range -1,15", 0, "");
}

void ListFeed::SetAt(sample_clock time, short value) {
  const sample_clock now = GetAudioMaster()->GetEngineClock();
  AddEvent(GetAudioMaster()->NewEvent(std::max(time, now), kFeedValueEvent, value), true);
}

void ListFeed::HandleEvent(ug_event& event) {
  if (event.type != kFeedValueEvent) {
    ug_base::HandleEvent(event);
    return;
  }
  // The plug was declared with the address of value_, so the new value must be in place before the
  // state change is announced.
  value_ = static_cast<short>(event.param1);
  GetPlug(0)->SetState(event.time, ST_STATIC);
}

MidiFeed::MidiFeed() { SetProcessRoutine(&MidiFeed::Deliver); }

void MidiFeed::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&out_, "MIDI Out", DR_OUT, PT_MIDI, "0", "", 0, "");
}

void MidiFeed::Send(sample_clock time, int message, int second_word) {
  const midi_event event{time, second_word, message};
  // upper_bound places the event behind those of the same time, so events for one sample keep the
  // order of the Send calls.
  const auto after = std::upper_bound(pending_.begin(), pending_.end(), event,
                                      [](const midi_event& a, const midi_event& b) { return a.time < b.time; });
  pending_.insert(after, event);
}

void MidiFeed::Deliver(int, int count) {
  // The end is exclusive: at clock 128 with count 64, an event at 191 goes out now and one at 192
  // waits for the next slice.
  const sample_clock end = GetSampleClock() + static_cast<sample_clock>(count);
  std::size_t sent = 0;
  while (sent < pending_.size() && pending_[sent].time < end) out_.Write(pending_[sent++]);
  if (sent == 0) return;
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(sent));
  GetPlug(0)->ResumeDestinations();
}

AudioProbe::AudioProbe() { SetProcessRoutine(&AudioProbe::Record); }

void AudioProbe::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "In", DR_IN, PT_AUDIO, "0", "", 0, "", &in_);
}

void AudioProbe::Open() {
  opening_ = true;
  ug_base::Open();
  opening_ = false;
}

void AudioProbe::QueuePlugState(sample_clock time, connector& from, state_type state) {
  // States that arrive while Open runs are dropped before the base class sees them, which keeps
  // the opening state out of the record.
  if (!opening_) ug_base::QueuePlugState(time, from, state);
}

void AudioProbe::HandlePlugState(sample_clock time, connector&, state_type state) {
  states_.push_back({time, state});
}

void AudioProbe::Record(int offset, int count) {
  samples_.insert(samples_.end(), in_ + offset, in_ + offset + count);
}

std::vector<float> AudioProbe::From(sample_clock time) const {
  // A sample's index is its engine time, so time can serve directly as the position to copy from.
  if (time >= samples_.size()) return {};
  return {samples_.begin() + static_cast<std::ptrdiff_t>(time), samples_.end()};
}

MidiProbe::MidiProbe() { SetProcessRoutine(&MidiProbe::Record); }

void MidiProbe::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&in_, "MIDI In", DR_IN, PT_MIDI, "0", "", 0, "");
}

void MidiProbe::Record(int, int) {
  while (!in_.IsEmpty()) events_.push_back(in_.Read());
}

}  // namespace engine_test
