/*
 * Turns a gate signal into timed MIDI note messages. A state change on the gate input picks the
 * routine: a running gate is scanned sample by sample, a static one is judged once and the module
 * then sleeps. Both ways end in EvaluateGate, which compares the gate with gate_on_ and writes a
 * message only when they differ, so note-ons and note-offs alternate.
 */
#include "modules/midi/ug_cv_midi.h"

#include <cmath>

#include "engine/connector.h"
#include "modules/midi/ug_midi_device.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_cv_midi);

namespace {

constexpr int kLowestNote = 0;
constexpr int kHighestNote = 127;
constexpr int kNoteOffVelocity = 64;

// Truncated toward zero once held to the range, so that the conversion is always defined.
int TruncatedInRange(double value, int lo, int hi) {
  // The negated comparison also sends a NaN to the low end.
  if (!(value > lo)) return lo;
  if (value >= hi) return hi;
  return static_cast<int>(value);
}

}  // namespace

ug_cv_midi::ug_cv_midi() { SetProcessRoutine(&ug_cv_midi::SleepRoutine); }

void ug_cv_midi::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Gate", DR_IN, PT_AUDIO, "0", "", 1, "Triggers the Note on message", &gate_);
  declarations.emplace_back(nullptr, "Pitch", DR_IN, PT_AUDIO, "5", "", 1, "Sets the note pitch", &pitch_);
  declarations.emplace_back(nullptr, "Velocity", DR_IN, PT_AUDIO, "5", "", 1, "Sets the note velocity", &velocity_);
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "0", kMidiChannelList, 3, "MIDI Channel");
  declarations.emplace_back(&midi_out_, "MIDI Data", DR_OUT, PT_MIDI, "", "", 0, "");
  declarations.emplace_back(&freq_scale_, "Freq Scale", DR_PARAMETER, PT_ENUM, "0", "1 Volt/Octave, 1 Volt/kHz ", 0,
                            "Switches between 1 Volt per Octave or 1 Volt per kHz response.");
}

int ug_cv_midi::NoteFor(float pitch, int freq_scale) {
  const double p = pitch;
  if (!std::isfinite(p)) return kLowestNote;
  if (freq_scale == kVoltPerKilohertz) {
    if (!(p > 0.0)) return kLowestNote;
    // A pitch of 0.1 stands for 1000 Hz: 12 * log2(1000 / 440) + 69 is about 83.2, so note 83.
    return TruncatedInRange(12.0 * (std::log2(10000.0 * p) - std::log2(440.0)) + 69.0, kLowestNote, kHighestNote);
  }
  // A pitch of 0.5 gives 69.5, truncated to 69; the extra half makes truncation round to the
  // nearest semitone.
  return TruncatedInRange((10.0 * p - 5.0) * 12.0 + 69.5, kLowestNote, kHighestNote);
}

int ug_cv_midi::VelocityFor(float velocity) {
  if (!std::isfinite(velocity)) return 1;
  // An input of 0.5 gives 63. The floor of 1 matters because a MIDI note-on with velocity 0 means
  // note-off.
  return TruncatedInRange(static_cast<double>(velocity) * 127.0, 1, 127);
}

void ug_cv_midi::HandlePlugState(sample_clock, connector& from, state_type state) {
  Resume();
  if (!Feeds(from, kGate)) return;
  if (state == ST_RUN) {
    SetProcessRoutine(&ug_cv_midi::ScanGate);
  } else {
    EvaluateGate();
    SetProcessRoutine(&ug_cv_midi::SleepRoutine);
  }
}

void ug_cv_midi::EvaluateGate() {
  const bool high = gate_[GetSamplePosition()] > 0.0f;
  if (high == gate_on_) return;
  gate_on_ = high;
  int message = 0;
  if (high) {
    const int position = GetSamplePosition();
    last_note_ = NoteFor(pitch_[position], freq_scale_);
    last_channel_ = channel_ < 0 ? 0 : channel_;
    // Status sits in the low byte, then note, then velocity: channel 0, note 69 and velocity 63
    // pack to 0x3F4590.
    message = (0x90 + last_channel_) | last_note_ << 8 | VelocityFor(velocity_[position]) << 16;
  } else {
    message = (0x80 + last_channel_) | last_note_ << 8 | kNoteOffVelocity << 16;
  }
  midi_out_.Write(midi_event{GetSampleClock(), 0, message});
  ResumePlugDestinations(kMidiData);
}

void ug_cv_midi::ScanGate(int offset, int count) {
  const sample_clock start = GetSampleClock();
  for (int i = offset; i < offset + count; ++i) {
    if ((gate_[i] > 0.0f) == gate_on_) continue;
    // EvaluateGate stamps its event with the clock, so the clock is moved to the crossing and put
    // back after the loop.
    SetSampleClock(start + static_cast<sample_clock>(i - offset));
    EvaluateGate();
  }
  SetSampleClock(start);
}
