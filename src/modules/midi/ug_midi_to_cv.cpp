/*
 * Drives gate, pitch, velocity and aftertouch outputs from notes. HandleMidi works on parsed
 * messages: it starts or releases voices and sends the chosen voice's note source a glide event.
 * That voice takes the glide in HandleEvent and the note in NoteOn, and GenerateOutputs renders
 * the result until everything is still, then sleeps. The tracker fields follow the pitch on the
 * parsing side, so that a legato note can start from where the last glide has got to; the glide
 * fields belong to the sounding voice.
 */
#include "modules/midi/ug_midi_to_cv.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/ov_audio_master.h"
#include "engine/voice_list.h"
#include "modules/midi/midi_shared.h"
#include "registry/module_class_binding.h"

namespace {

constexpr sample_clock kGateGap = 3;  // samples of gate 0 that retrigger an envelope

// 2 ^ ((((10 v - 2) x 1200) - 8000) / 1200) seconds.
double PortamentoSeconds(float volts_over_ten) {
  // Each further 0.1 of input, one volt, doubles the time: 0.5 gives about 0.079 s and 1.0 about
  // 2.5 s.
  return std::exp2((((10.0 * volts_over_ten - 2.0) * 1200.0) - 8000.0) / 1200.0);
}

// A finite, positive "Portamento Time" glides; anything else (NaN included) jumps to the note.
bool Glides(float portamento) { return std::isfinite(portamento) && portamento > 0.0f; }

// Samples until a ramp ends, rounded, not below 0 (0 when the ramp is not a number).
int SamplesToEnd(float position, float target, float rate) {
  // A ramp at rest never ends, so it cannot be the shortest when RunPitch takes the minimum.
  if (rate == 0.0f) return std::numeric_limits<int>::max();
  const double samples = std::floor((target - position) / rate + 0.5);
  // Written as a negation so that NaN, which fails every comparison, also returns 0.
  if (!(samples > 0.0)) return 0;
  // Capped before the cast, because converting a double beyond the int range is undefined.
  return static_cast<int>(std::min(samples, static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

ug_midi_to_cv::ug_midi_to_cv() { SetProcessRoutine(&ug_midi_to_cv::GenerateOutputs); }

void ug_midi_to_cv::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  ug_notesource::DeclarePlugs(declarations);
  declarations.emplace_back(&bend_range_, "Bend Range", DR_IN, PT_ENUM, "12", "range 0,12", 0,
                            "Maximum MIDI bender range in semitones");
  declarations.emplace_back(nullptr, "Gate", DR_OUT, PT_AUDIO, "0", "", 0,
                            "Use this to control an envelope (ADSR)");
  declarations.emplace_back(nullptr, "Pitch", DR_OUT, PT_AUDIO, "0", "", 0,
                            "Use this to control an Oscillator or Filter Pitch", &pitch_);
  declarations.emplace_back(nullptr, "Velocity", DR_OUT, PT_AUDIO, "0", "", 0,
                            "Provides MIDI velocity level (How fast you hit the key)");
  declarations.emplace_back(nullptr, "Aftertouch", DR_OUT, PT_AUDIO, "0", "", 0,
                            "Provides MIDI Aftertouch level");
  declarations.emplace_back(&mono_, "Mono Mode", DR_IN, PT_ENUM, "0", "On=1,Off=0", 2,
                            "Limit sound to one voice. Enables the Retrigger option");
  declarations.emplace_back(&retrigger_, "Retrigger", DR_IN, PT_ENUM, "1", "On=1,Off=0", 2,
                            "Retrigger Envelopes when playing legato (you hit a note before releasing "
                            "previous). Used with Mono Mode.");
  declarations.emplace_back(nullptr, "Portamento Time", DR_IN, PT_AUDIO, "0", "", 0x202,
                            "Time for pitch to slide to a new note (When you play legato)", &portamento_);
}

void ug_midi_to_cv::Open() {
  ug_notesource::Open();
  gate_.Attach(GetPlug(kGate));
  velocity_.Attach(GetPlug(kVelocity));
  aftertouch_.Attach(GetPlug(kAftertouch));
}

void ug_midi_to_cv::Wake(sample_clock time) {
  ug_base::Wake(time);
  gate_.Refresh();
  velocity_.Refresh();
  aftertouch_.Refresh();
}

float ug_midi_to_cv::GlideRate(float start, float target) const {
  // A rate of 0 stands for no glide, and callers then jump to the target.
  if (start == target) return 0.0f;
  const float v = portamento_ != nullptr ? portamento_[GetSamplePosition()] : 0.0f;
  if (!Glides(v)) return 0.0f;
  // The time does not depend on the interval, so a wide leap glides faster than a narrow one. The
  // input is read once here; later changes to it leave a running glide alone.
  const double samples = PortamentoSeconds(v) * GetAudioMaster()->GetSampleRate();
  const float rate = static_cast<float>((target - start) / samples);
  return std::isfinite(rate) ? rate : 0.0f;
}

void ug_midi_to_cv::HandleEvent(ug_event& event) {
  if (event.type != UET_GLIDE) {
    ug_notesource::HandleEvent(event);
    return;
  }
  // The event's integer parameters carry the bits of two floats, the tracker's position and
  // target. The rate is worked out afresh from this voice's own portamento input.
  glide_position_ = std::bit_cast<float>(event.param1);
  glide_target_ = std::bit_cast<float>(event.param2);
  glide_rate_ = GlideRate(glide_position_, glide_target_);
  if (glide_rate_ == 0.0f) glide_position_ = glide_target_;
  // A bend may still be moving when the glide is a jump, so both rates decide whether the pitch
  // plug is marked as running.
  const bool ramping = glide_rate_ != 0.0f || bend_rate_ != 0.0f;
  SetPlugState(kPitch, GetSampleClock(), ramping ? ST_RUN : ST_STATIC);
  ResetSleepCounter();
}

void ug_midi_to_cv::HandleMidi(sample_clock time, int message) {
  const int status = MidiStatus(message);
  if (status >= 0xF0) return;
  const int channel = status & 0x0F;
  const int note = MidiData1(message);
  const int velocity = MidiData2(message);
  const int kind = status & 0xF0;
  if (kind == 0x80 || (kind == 0x90 && velocity == 0)) {
    // Releasing an older key leaves last_note_ alone: after 60 then 64, letting go of 60 keeps the
    // next note legato, while letting go of 64 makes it jump.
    if (note == last_note_) last_note_ = -1;
    ReleaseNote(time, channel, note, velocity);
    return;
  }
  if (kind != 0x90) {
    ParseMidi(time, message);
    return;
  }
  tracker_target_ = NotePitch(note);
  // The start is the tracker's present position, not the last note's pitch, so a note that
  // interrupts a glide continues from where it had got to.
  tracker_rate_ = last_note_ == -1 ? 0.0f : GlideRate(tracker_position_, tracker_target_);
  if (tracker_rate_ == 0.0f) {
    tracker_position_ = tracker_target_;  // no glide: the voice's glide starts at the note too
  } else {
    Resume();
    SetProcessRoutine(&ug_midi_to_cv::GenerateOutputs);
  }
  last_note_ = note;
  if (GetVoiceList() == nullptr) return;
  // Mono mode forces voice 0; -1 leaves the choice to the voice list. The returned number tells
  // which note source needs the glide event.
  const int voice = StartVoice(time, channel, note, velocity, mono_ != 0 ? 0 : -1);
  ug_base* target = GetVoiceList()->GetVoiceAt(voice).GetNoteSource();
  if (target == nullptr) return;
  ug_event* glide = GetAudioMaster()->NewEvent(time, UET_GLIDE, std::bit_cast<int>(tracker_position_),
                                               std::bit_cast<int>(tracker_target_));
  target->AddEvent(glide, true);
}

void ug_midi_to_cv::NoteOn(int channel, int note, int velocity) {
  ug_notesource::NoteOn(channel, note, velocity);
  Resume();
  SetProcessRoutine(&ug_midi_to_cv::GenerateOutputs);
  const sample_clock now = GetSampleClock();
  bend_rate_ = 0.0f;
  // Same scale as NotePitch, 120 semitones to 1.0: a full bend with range 12 adds 0.1, one octave.
  // Position and target are set together, so a new note starts bent without a ramp.
  bend_position_ = bend_target_ = GetVoiceChannelState().bend * static_cast<float>(bend_range_) / 120.0f;
  aftertouch_.RampTo(now, GetVoiceChannelState().pressure, 0);  // as the bend: no ramp from the last note
  // Dropping the gate for kGateGap samples is what retriggers an envelope. In mono mode with
  // retrigger off, a gate that is already high stays high.
  if (retrigger_ != 0 || mono_ == 0) gate_.SetValue(now, 0.0f);
  const float level = static_cast<float>(velocity) / 127.0f;
  if (mono_ == 0) {
    velocity_.RampTo(now, level, 0);
  } else {
    // The ramp grows with the step: from 0.5 to 1.0 it takes (0.5 + 1) x 60 = 90 samples.
    velocity_.RampTo(now, level, static_cast<int>((std::fabs(level - velocity_.GetValue()) + 1.0f) * 60.0f));
  }
  pending_gate_ = 1.0f;
  ScheduleCall(now + kGateGap, &ug_midi_to_cv::ApplyPendingGate);
}

void ug_midi_to_cv::NoteOff(int, int, int) {
  Resume();
  SetProcessRoutine(&ug_midi_to_cv::GenerateOutputs);
  const sample_clock now = GetSampleClock();
  // Also overrides a gate that NoteOn has scheduled but not yet applied: that call then writes 0
  // and cannot reopen the gate after the release.
  pending_gate_ = 0.0f;
  gate_.SetValue(now, 0.0f);
  ScheduleCall(now + kGateGap, &ug_midi_to_cv::ApplyPendingGate);
}

void ug_midi_to_cv::ApplyPendingGate() {
  SetProcessRoutine(&ug_midi_to_cv::GenerateOutputs);
  gate_.SetValue(GetSampleClock(), pending_gate_);
}

void ug_midi_to_cv::NoteCut(int channel, int note, int velocity) {
  // Goes straight to the registered envelopes and leaves this module's gate unchanged.
  for (ug_base* envelope : GetEnvelopes()) {
    ug_event* cut = GetAudioMaster()->NewEvent(GetSampleClock(), UET_NOTE_CUT, channel, note);
    cut->param3 = velocity;
    envelope->AddEvent(cut, true);
  }
}

void ug_midi_to_cv::SetAftertouch(float pressure) {
  SetProcessRoutine(&ug_midi_to_cv::GenerateOutputs);
  aftertouch_.SetValue(GetSampleClock(), pressure);
}

void ug_midi_to_cv::SetPitchBend(float bend) {
  Resume();
  const bool was_still = bend_rate_ == 0.0f;
  bend_target_ = static_cast<float>(bend_range_) * bend / 120.0f;
  // The bend reaches its target in a sixtieth of a second, 735 samples at 44100 Hz.
  bend_rate_ = (bend_target_ - bend_position_) / (GetAudioMaster()->GetSampleRate() / 60.0f);
  // The plug is marked as running just when the bend leaves rest; a bend already moving merely
  // gets a new rate.
  if (was_still && bend_rate_ != 0.0f) {
    SetProcessRoutine(&ug_midi_to_cv::GenerateOutputs);
    ResetSleepCounter();
    SetPlugState(kPitch, GetSampleClock(), ST_RUN);
  }
}

void ug_midi_to_cv::RunPitch(int offset, int count, bool& awake) {
  if (samples_until_sleep_ <= 0) return;
  int done = 0;
  if (glide_rate_ != 0.0f || bend_rate_ != 0.0f) {
    awake = true;
    while (done < count && (glide_rate_ != 0.0f || bend_rate_ != 0.0f)) {
      const int glide_left = SamplesToEnd(glide_position_, glide_target_, glide_rate_);
      const int bend_left = SamplesToEnd(bend_position_, bend_target_, bend_rate_);
      // Each piece ends at the first of block end, glide end and bend end, so both rates are
      // constant within it. With 64 samples left, a glide ending in 20 and a bend in 50, the
      // pieces are 20, 30 and then the constant rest.
      const int piece = std::min({count - done, glide_left, bend_left});
      for (int i = 0; i < piece; ++i) {
        bend_position_ += bend_rate_;
        glide_position_ += glide_rate_;
        pitch_[offset + done + i] = bend_position_ + glide_position_;
      }
      done += piece;
      if (glide_rate_ != 0.0f && piece == glide_left) {
        // Set exactly, as repeated float addition would leave the pitch slightly off the note.
        glide_position_ = glide_target_;
        glide_rate_ = 0.0f;
      }
      if (bend_rate_ != 0.0f && piece == bend_left) {
        bend_position_ = bend_target_;
        bend_rate_ = 0.0f;
      }
      if (glide_rate_ == 0.0f && bend_rate_ == 0.0f) {
        SetPlugState(kPitch, GetSampleClock() + static_cast<sample_clock>(done), ST_STOP);
        ResetSleepCounter();
      }
    }
    if (done == count) return;
  }
  // Both ramps are at rest from here on. Constant samples are written until samples_until_sleep_
  // runs out, after which RunPitch returns at once.
  std::fill(pitch_ + offset + done, pitch_ + offset + count, bend_position_ + glide_position_);
  samples_until_sleep_ -= count - done;
  if (samples_until_sleep_ > 0) awake = true;
}

void ug_midi_to_cv::GenerateOutputs(int offset, int count) {
  bool awake = false;
  if (tracker_rate_ != 0.0f) {
    // The tracker moves by whole blocks: with 100 samples to go and blocks of 64, the first block
    // advances it and the second lands it on the target.
    if ((tracker_target_ - tracker_position_) / tracker_rate_ > static_cast<float>(count)) {
      tracker_position_ += tracker_rate_ * static_cast<float>(count);
      awake = true;
    } else {
      tracker_position_ = tracker_target_;
      tracker_rate_ = 0.0f;
    }
  }
  if (pitch_ != nullptr) RunPitch(offset, count, awake);
  bool idle = true;
  gate_.Process(offset, count, idle);
  velocity_.Process(offset, count, idle);
  aftertouch_.Process(offset, count, idle);
  // Sleep needs the tracker, the pitch and the three smart outputs all to be finished.
  if (!awake && idle) SetProcessRoutine(&ug_midi_to_cv::SleepRoutine);
}

OV_ENGINE_CLASS(ug_midi_to_cv);
