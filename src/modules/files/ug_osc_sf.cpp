/*
 * Plays one soundfont zone at a time and leaves its level unshaped. A positive gate value leads to
 * StartNote, which picks a zone, works out the playback step and has ChooseRoutine install a
 * matching process routine. Play then moves through the sample one step per output sample until
 * the data runs out, and StopNote returns to silence. ChooseRoutine must run after a change of
 * playing_, of the zone or of the gate's or pitch's streaming state, since the installed routine
 * depends on them all.
 */
#include "modules/files/ug_osc_sf.h"

#include <algorithm>
#include <cmath>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "modules/files/soundfont_numbers.h"
#include "registry/module_class_binding.h"

ug_osc_sf::ug_osc_sf() { SetProcessRoutine(&ug_osc_sf::SilenceRoutine); }

void ug_osc_sf::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  // The plugs are declared in the order of the Plug enum, whose values serve as their indexes
  // elsewhere; DeclareBankAndPatch adds the second and third.
  declarations.emplace_back(&file_name_, "Unused", DR_PARAMETER, PT_TEXT, "", "sf2", 0x112,
                            "A Soundfont-2 (*.sf2) file. (Use a 'Audio In' module for wave files, *.wav)");
  DeclareBankAndPatch(declarations, bank_value_, patch_value_);
  declarations.emplace_back(nullptr, "Gate", DR_IN, PT_AUDIO, "0", "", 1, "Triggers the sample when greater then 0 V ",
                            &gate_);
  declarations.emplace_back(nullptr, "Pitch", DR_IN, PT_AUDIO, "5", "100, 0, 10, 0", 1,
                            "1 Volt per Octave, 5V = Middle A", &pitch_);
  declarations.emplace_back(nullptr, "Velocity", DR_IN, PT_AUDIO, "8", "100, 0, 10, 0", 1,
                            "Chooses between velocity-split samples in soundfont file (if any)", &velocity_);
  declarations.emplace_back(nullptr, "Left (mono)", DR_OUT, PT_AUDIO, "", "", 0, "", &left_);
  declarations.emplace_back(nullptr, "Right", DR_OUT, PT_AUDIO, "", "", 0, "", &right_);
  declarations.emplace_back(nullptr, "Ignore Program Change", DR_PARAMETER, PT_BOOL, "1", "", 0,
                            "Prevents this control responding to patch changes from 'Patch Select' module");
}

void ug_osc_sf::Open() {
  ug_base::Open();
  SetSincTable(GetSincTable());
  AttachBank(*this);
  // With playing_ false, ChooseRoutine computes no step, which would need the sample of a zone.
  playing_ = false;
  ChooseRoutine();
}

// One volt is 0.1 in signal values, hence the factor 10 to get octaves. With root key 60 and no
// tuning pitch_offset_ is 0.425, so 5 V (0.5) gives 0.75 octave, the 9 semitones from key 60 to
// 69.
std::uint32_t ug_osc_sf::PitchToStep(float pitch) const {
  const double ratio = std::exp2((static_cast<double>(pitch) - pitch_offset_) * 10.0) *
                       GetPrimarySample().sample_rate / GetAudioMaster()->GetSampleRate();
  return RatioToStep(ratio);
}

void ug_osc_sf::StartNote(float pitch, float velocity) {
  if (GetBank() == nullptr) return;
  Resume();
  // The added half rounds to the nearest key: a pitch of 0.6 gives 81.5 and so key 81. Keys
  // outside 0 to 127 are held at the ends.
  const int key = ClampToInteger(std::floor((static_cast<double>(pitch) - 0.5) * 120.0 + 69.5), 0, 127);
  const int velocity_number = ClampToInteger(static_cast<double>(velocity) * 127.0, 0, 127);
  const ZoneResult found = SelectZone(0, key, velocity_number);
  playing_ = found == ZoneResult::kFound;
  if (found == ZoneResult::kRom) SetRomFlag(*this, 1);
  if (!playing_) {
    ClearZone();
    ChooseRoutine();
    return;
  }
  SetRomFlag(*this, 0);
  // Must precede ChooseRoutine, which may already call PitchToStep with this offset.
  pitch_offset_ = static_cast<float>(0.5 + (RootKey() - 69 - TuneSemitones()) / 120.0);
  ChooseRoutine();
  SetPlugState(kLeft, GetSampleClock(), ST_RUN);
  SetPlugState(kRight, GetSampleClock(), ST_RUN);
  step_ = PitchToStep(pitch);
  RestartPhase();
}

void ug_osc_sf::StopNote() {
  SetPlugState(kLeft, GetSampleClock(), ST_STOP);
  SetPlugState(kRight, GetSampleClock(), ST_STOP);
  playing_ = false;
  ChooseRoutine();
  ClearZone();
}

// Restarts a sounding note so that a new bank or patch is heard at once; a silent oscillator waits
// for its next gate.
void ug_osc_sf::Retrigger() {
  if (!playing_) return;
  StopNote();
  StartNote(GetPlugSample(kPitch), GetPlugSample(kVelocity));
}

void ug_osc_sf::ChooseRoutine() {
  const bool pitch_streams = GetPlugState(kPitch) == ST_RUN;
  if (!playing_) {
    playing_routine_ = &ug_osc_sf::SilenceRoutine;
  } else if (IsStereo()) {
    playing_routine_ = pitch_streams ? &ug_osc_sf::StereoPitchRoutine : &ug_osc_sf::StereoRoutine;
  } else {
    playing_routine_ = pitch_streams ? &ug_osc_sf::MonoPitchRoutine : &ug_osc_sf::MonoRoutine;
  }
  // A steady pitch needs its step computed just once, here; a streaming one is recomputed for each
  // sample in Play.
  if (playing_ && !pitch_streams) step_ = PitchToStep(GetPlugSample(kPitch));
  // While the gate streams, the scan routine is installed in front and calls playing_routine_ for
  // the spans between edges.
  if (GetPlugState(kGate) == ST_RUN) {
    SetProcessRoutine(&ug_osc_sf::GateScanRoutine);
  } else {
    SetProcessRoutine(playing_routine_);
  }
}

void ug_osc_sf::OnGate(float value) {
  // A closing gate does not stop the note. It reaches Step as "not held", which lets a mode 3 loop
  // run out to the sample's end, while a mode 1 loop goes on.
  gate_on_ = value > 0.0f;
  if (gate_on_) StartNote(GetPlugSample(kPitch), GetPlugSample(kVelocity));
}

void ug_osc_sf::HandlePlugState(sample_clock time, connector& from, state_type state) {
  const UPlug& plug = from.GetDestination();
  if (&plug == GetPlug(kGate)) {
    if (state == ST_RUN) {
      ChooseRoutine();
    } else {
      OnGate(plug.GetCurrentSample());
      ChooseRoutine();
    }
  } else if (&plug == GetPlug(kPitch)) {
    ChooseRoutine();
  } else if (&plug == GetPlug(kBank)) {
    SelectBank(*this, SelectedChannel(*this), bank_value_);
    Retrigger();
  } else if (&plug == GetPlug(kPatch)) {
    HandleProgramChange(SelectedChannel(*this), static_cast<unsigned short>(patch_value_));
    Retrigger();
  } else {
    ug_base::HandlePlugState(time, from, state);
  }
}

void ug_osc_sf::HandleProgramChange(int channel, int program) { SelectProgram(*this, channel, program); }

// The table's every channel goes into the bank, as the panel without an engine applies them:
// its lists read them all.
void ug_osc_sf::HandleUiNotify(int code, int value) {
  if (!TakeBankNotice(*this, code, value, [this] { StopNote(); })) ug_base::HandleUiNotify(code, value);
}

void ug_osc_sf::Zero(int offset, int count) { ZeroOutputs(left_, right_, offset, count); }

void ug_osc_sf::SilenceRoutine(int offset, int count) {
  Zero(offset, count);
  SetSampleClock(GetSampleClock() + static_cast<sample_clock>(count));
}

template <bool kStereo, bool kPitch>
void ug_osc_sf::Play(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) {
    if constexpr (kPitch) step_ = PitchToStep(pitch_[i]);
    if (!Step(gate_on_)) {
      // The clock is first moved to the sample where the data ended, so that StopNote stamps the
      // output states there. Ending at sample 20 of 64 adds 20 here and 44 below, 64 in total.
      SetSampleClock(GetSampleClock() + static_cast<sample_clock>(i - offset));
      StopNote();
      Zero(i, offset + count - i);
      SetSampleClock(GetSampleClock() + static_cast<sample_clock>(offset + count - i));
      return;
    }
    const float right = ReadPrimary();
    right_[i] = right;
    left_[i] = kStereo ? ReadPartner() : right;
  }
  SetSampleClock(GetSampleClock() + static_cast<sample_clock>(count));
}

// Splits the span at gate edges. With the gate off, values 0, 0, 1, 1, 0 play as runs of 2, 2 and
// 1, with StartNote called before the second.
void ug_osc_sf::GateScanRoutine(int offset, int count) {
  const int end = offset + count;
  for (int start = offset; start < end;) {
    int run = start;
    while (run < end && (gate_[run] > 0.0f) == gate_on_) ++run;
    // The pointer is read afresh for each run, because StartNote and StopNote replace it. The
    // routine also moves the clock on to the edge, the time StartNote then uses.
    if (run > start) (this->*playing_routine_)(start, run - start);
    if (run == end) break;
    gate_on_ = !gate_on_;
    if (gate_on_) StartNote(GetPlugSample(kPitch), GetPlugSample(kVelocity));
    start = run;
  }
}

OV_ENGINE_CLASS(ug_osc_sf);
