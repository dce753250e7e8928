/*
 * Turns MIDI notes into enveloped soundfont voices. HandleMidi filters messages by channel before
 * the note source parses them; NoteOn then picks a zone, loads the envelope settings and starts
 * the sample. Play multiplies the sample by a level that moves in straight lines, and calls
 * AdvanceEnvelope when the clock reaches next_event_. A voice ends through EndVoice, either when
 * its envelope has finished or when the sample runs out, and FinalSilenceRoutine then gives one
 * silent span before the outputs are marked as stopped.
 */
#include "modules/files/ug_sample_player2.h"

#include <algorithm>
#include <cmath>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "engine/voice_list.h"
#include "modules/files/soundfont_numbers.h"
#include "modules/midi/midi_shared.h"
#include "registry/module_class_binding.h"

namespace {

// SoundFont generator numbers of the volume envelope.
enum : int { kAttackTime = 34, kDecayTime = 36, kSustainLevel = 37, kReleaseTime = 38 };

// Stored time values: v stands for 2^((1200 v - 8000) / 1200) seconds.
float TimeValue(int timecents) { return static_cast<float>((timecents + 8000) / 1200.0); }
constexpr float kCutRelease = -1.0f;  // 2^(-23/3) s, about 4.9 ms

// A note-off, a note-on of velocity 0, a sustain or hold release, all-sound-off or all-notes-off.
bool EndsNotes(int message) {
  const int kind = MidiStatus(message) & 0xF0;
  const int data1 = MidiData1(message);
  const int data2 = MidiData2(message);
  if (kind == 0x80 || (kind == 0x90 && data2 == 0)) return true;
  if (kind != 0xB0) return false;
  return ((data1 == 64 || data1 == 69) && data2 < 64) || data1 == 120 || data1 == 123;
}

}  // namespace

ug_sample_player2::ug_sample_player2() { SetProcessRoutine(&ug_sample_player2::SilenceRoutine); }

void ug_sample_player2::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&GetMidiReader(), "MIDI In", DR_IN, PT_MIDI, "0", "", 0, "");
  declarations.emplace_back(nullptr, "Left Out", DR_OUT, PT_AUDIO, "", "", 0, "", &left_);
  declarations.emplace_back(nullptr, "Right Out", DR_OUT, PT_AUDIO, "", "", 0, "", &right_);
  DeclareBankAndPatch(declarations, bank_value_, patch_value_);
}

void ug_sample_player2::Open() {
  ug_notesource::Open();
  // A voice starts with the bend its original already has.
  if (auto* primary = dynamic_cast<ug_sample_player2*>(GetOriginal())) bend_ = primary->bend_;
  stage_ = kIdle;
  level_ = 0.0f;
  SetSincTable(GetSincTable());
  AttachBank(*this);
  SetProcessRoutine(&ug_sample_player2::SilenceRoutine);
}

// A channel switched off takes no new notes or settings, but the notes it still holds end.
void ug_sample_player2::HandleMidi(sample_clock time, int message) {
  const CSoundFontBank* bank = GetBank();
  // Without a bank no message is parsed, note-offs included.
  if (bank == nullptr) return;
  const auto channel = static_cast<std::size_t>(MidiStatus(message) & 0x0F);
  if (bank->channels[channel].enabled.load() == 0 && !EndsNotes(message)) return;
  ParseMidi(time, message);
}

void ug_sample_player2::NoteOn(int channel, int note, int velocity) {
  // The base goes first: ComputeStep below reads the current note and the voice's channel state.
  ug_notesource::NoteOn(channel, note, velocity);
  Resume();
  bend_ = GetVoiceChannelState().bend;
  const ZoneResult found = SelectZone(channel, note, velocity);
  if (found != ZoneResult::kFound) {
    if (found == ZoneResult::kRom) SetRomFlag(*this, 1);
    ClearZone();
    SetProcessRoutine(&ug_sample_player2::SilenceRoutine);
    stage_ = kIdle;
    return;
  }
  SetRomFlag(*this, 0);
  if (IsStereo()) {
    SetProcessRoutine(&ug_sample_player2::StereoRoutine);
  } else {
    SetProcessRoutine(&ug_sample_player2::MonoRoutine);
  }
  const Jzone& zone = GetZone();
  attack_ = TimeValue(zone.GetGenerator(kAttackTime));
  decay_ = TimeValue(zone.GetGenerator(kDecayTime));
  // Centibels map linearly onto a 0 to 10 scale: 0 cB gives 10, 200 cB gives 8 and 1000 cB gives
  // 0.
  sustain_ = static_cast<float>(10.0 - zone.GetGenerator(kSustainLevel) / 100.0);
  release_ = TimeValue(zone.GetGenerator(kReleaseTime));
  SetOutputStates(ST_RUN);
  ComputeStep();
  RestartPhase();
  // Idle is the stage from which AdvanceEnvelope enters the attack, so a voice taken over in
  // mid-note also starts from level 0.
  stage_ = kIdle;
  AdvanceEnvelope();
}

// Sums bend, distance from the root key and tuning in semitones. Note 72 on root 60 with a bend of
// 0.5 and a range of 2 gives 13 semitones, a ratio of about 2.12 before the sample rates are taken
// into account.
void ug_sample_player2::ComputeStep() {
  const double semitones = GetVoiceChannelState().bend_range * static_cast<double>(bend_) + (GetCurrentNote() - RootKey()) +
                           TuneSemitones();
  const double ratio =
      std::exp2(semitones / 12.0) * GetPrimarySample().sample_rate / GetAudioMaster()->GetSampleRate();
  step_ = RatioToStep(ratio);
}

void ug_sample_player2::SetPitchBend(float bend) {
  // RootKey and TuneSemitones read the zone, so a voice without one must not get further. It loses
  // nothing, as NoteOn takes the bend from the channel state.
  if (!HasZone()) return;
  bend_ = bend;
  ComputeStep();
}

// Sets up a straight line from the present level to the target. At 48000 Hz, a second's attack
// from 0 to 1 adds 1/48000 per sample and ends 48000 samples from now.
void ug_sample_player2::StartSegment(float target, float time_value) {
  const double seconds = std::exp2((1200.0 * time_value - 8000.0) / 1200.0);
  const double length = std::max(1.0, seconds * GetAudioMaster()->GetSampleRate());
  increment_ = static_cast<float>((target - level_) / length);
  // The upper bound keeps a very long segment away from kNoEvent, which stands for no event at
  // all.
  next_event_ = GetSampleClock() + ClampToInteger<sample_clock>(length, 1, kNoEvent / 2);
}

// Leaves the present stage and enters the next. A caller that wants a certain stage sets stage_ to
// the one before it, as NoteOff does with kSustain to begin the release.
void ug_sample_player2::AdvanceEnvelope() {
  next_event_ = kNoEvent;
  // Held to 0..1: a sustain past 1000 cB would otherwise give a negative level.
  const float sustain_level = std::clamp(sustain_ / 10.0f, 0.0f, 1.0f);
  switch (stage_) {
    case kIdle:
      stage_ = kAttack;
      level_ = 0.0f;
      StartSegment(1.0f, attack_);
      break;
    case kAttack:
      stage_ = kDecay;
      StartSegment(sustain_level, decay_);
      break;
    case kDecay:
      stage_ = kSustain;
      increment_ = 0.0f;
      // Sets the level exactly, dropping the rounding error that the added increments leave.
      level_ = sustain_level;
      // A sustain of 0 would stay silent until the note-off, so the voice is given up at once.
      if (sustain_level <= 0.0f) EndVoice();
      break;
    case kSustain:
      stage_ = kRelease;
      StartSegment(0.0f, release_);
      break;
    default:
      stage_ = kIdle;
      level_ = 0.0f;
      increment_ = 0.0f;
      EndVoice();
      break;
  }
}

void ug_sample_player2::NoteOff(int, int, int) {
  Resume();
  // Relies on the order of Stage: a voice already releasing or idle is left as it is.
  if (stage_ > kSustain) return;
  stage_ = kSustain;
  AdvanceEnvelope();
}

// Forces a short release from the present level, even on a voice that is already releasing. The
// zone's own release time is put back afterwards.
void ug_sample_player2::NoteCut(int channel, int note, int velocity) {
  Resume();
  const float release = release_;
  release_ = kCutRelease;
  if (stage_ != kIdle) {
    stage_ = kSustain;
    AdvanceEnvelope();
  }
  // The stage is past kSustain by now, so this call does not start a second release.
  NoteOff(channel, note, velocity);
  release_ = release;
}

void ug_sample_player2::EndVoice() {
  SetProcessRoutine(&ug_sample_player2::FinalSilenceRoutine);
  // The voice list lets go of the note here, while FinalSilenceRoutine still has a span to write.
  if (GetVoiceList() != nullptr) GetVoiceList()->ForgetNote(*this);
  ClearZone();
}

void ug_sample_player2::HandleBankSelect(int channel, int bank) { SelectBank(*this, channel, bank); }

void ug_sample_player2::HandleProgramChange(int channel, int program) { SelectProgram(*this, channel, program); }

void ug_sample_player2::HandleChannelChange() { RequestGuiUpdate(); }

void ug_sample_player2::HandlePlugState(sample_clock time, connector& from, state_type state) {
  const UPlug& plug = from.GetDestination();
  // A plug change is applied by the original module alone, not again by each of its voices.
  const bool primary = GetOriginal() == this;
  if (&plug == GetPlug(kBank)) {
    if (primary) HandleBankSelect(SelectedChannel(*this), bank_value_);
  } else if (&plug == GetPlug(kPatch)) {
    if (primary) HandleProgramChange(SelectedChannel(*this), static_cast<unsigned short>(patch_value_));
  } else {
    ug_notesource::HandlePlugState(time, from, state);
  }
}

void ug_sample_player2::HandleUiNotify(int code, int value) {
  if (!TakeBankNotice(*this, code, value, [this] { EndVoice(); })) ug_notesource::HandleUiNotify(code, value);
}

void ug_sample_player2::SetOutputStates(state_type state) {
  SetPlugState(kLeftOut, GetSampleClock(), state);
  SetPlugState(kRightOut, GetSampleClock(), state);
}

void ug_sample_player2::Zero(int offset, int count) { ZeroOutputs(left_, right_, offset, count); }

void ug_sample_player2::SilenceRoutine(int offset, int count) { Zero(offset, count); }

void ug_sample_player2::FinalSilenceRoutine(int offset, int count) {
  Zero(offset, count);
  SetSampleClock(GetSampleClock() + static_cast<sample_clock>(count));
  // Marked after the zeros are written and with the clock at the span's end.
  SetOutputStates(ST_STOP);
  SetProcessRoutine(&ug_sample_player2::SilenceRoutine);
}

template <bool kStereo>
void ug_sample_player2::Play(int offset, int count) {
  const int end = offset + count;
  for (int i = offset; i < end;) {
    const sample_clock clock = GetSampleClock();
    int stretch = end - i;
    if (next_event_ != kNoEvent && next_event_ > clock) {
      // Cuts the stretch at the next envelope event, so that the increment is constant within it.
      // With 64 samples to do and an event 20 away, 20 are played, the stage changes, and the
      // other 44 follow.
      stretch = static_cast<int>(std::min<sample_clock>(static_cast<sample_clock>(stretch), next_event_ - clock));
    }
    // The stage cannot change within a stretch, so one test serves all its samples.
    const bool held = stage_ <= kSustain;
    for (const int stop = i + stretch; i < stop; ++i) {
      if (!Step(held)) {
        // Counts just the samples played in this stretch, so the voice ends at the sample where
        // the data ran out.
        SetSampleClock(clock + static_cast<sample_clock>(stretch - (stop - i)));
        EndVoice();
        Zero(i, end - i);
        return;
      }
      level_ += increment_;
      const float right = ReadPrimary() * level_;
      right_[i] = right;
      left_[i] = kStereo ? ReadPartner() * level_ : right;
    }
    SetSampleClock(clock + static_cast<sample_clock>(stretch));
    if (GetSampleClock() == next_event_) AdvanceEnvelope();
    if (!HasZone()) {
      // The envelope ended the voice: the rest of the span at level 0.
      Zero(i, end - i);
      return;
    }
  }
}

OV_ENGINE_CLASS(ug_sample_player2);
