#include "modules/signal/ug_monostable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "modules/midi/midi_shared.h"
#include "modules/signal/logic_levels.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_monostable);

using logic_levels::kTurnsHighAbove;
using logic_levels::kTurnsLowBelow;

void ug_monostable::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal in", DR_IN, PT_AUDIO, "0", "", 1, "", &in_);
  declarations.emplace_back(nullptr, "Pulse Length", DR_IN, PT_AUDIO, "0.1", "", 1, "10 Volt = 1 Second",
                            &pulse_length_);
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "", "", 0, "", &out_);
}

void ug_monostable::Open() {
  ug_base::Open();
  SetProcessRoutine(&ug_monostable::PulseRoutine);
  ResetSleepCounter();
}

void ug_monostable::HandlePlugState(sample_clock, connector& from, state_type state) {
  Resume();
  if (!Feeds(from, kSignalIn)) return;
  input_state_ = state;
  if (state == ST_RUN) {
    SetProcessRoutine(&ug_monostable::PulseRoutine);
  } else {
    Trigger();
  }
}

void ug_monostable::PulseRoutine(int offset, int count) {
  int position = offset;
  int remaining = count;
  while (remaining > 0) {
    const sample_clock clock = GetSampleClock();
    const int n = static_cast<int>(std::min<sample_clock>(static_cast<sample_clock>(remaining), pulse_end_ - clock));
    int written = 0;
    // Written as "not crossing", so that NaN keeps the level.
    if (input_high_) {
      while (written < n && !(in_[position + written] < kTurnsLowBelow)) out_[position + written++] = output_level_;
    } else {
      while (written < n && !(in_[position + written] > kTurnsHighAbove)) out_[position + written++] = output_level_;
    }
    SetSampleClock(clock + written);
    position += written;
    remaining -= written;
    if (input_state_ != ST_RUN) {
      samples_until_sleep_ -= written;
      if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
    }
    if (written < n) Trigger();  // a crossing: its sample is written by the next scan
    if (GetSampleClock() == pulse_end_) EndPulse();
  }
}

void ug_monostable::Trigger() {
  const bool changed = UpdateLogicState(in_[GetSamplePosition()], input_high_);
  if (!changed || !input_high_ || output_level_ != 0.0f) return;
  output_level_ = 0.5f;
  OutputChanged();
  const float sample_rate = GetAudioMaster()->GetSampleRate();
  // The float of a decimal length lies within its rounding of the decimal (0.01f is just below
  // 0.01): that rounding is taken back before the length is truncated, so that 0.1 V gives fs / 100.
  const double product = static_cast<double>(pulse_length_[GetSamplePosition()]) * sample_rate;
  const double length = product + std::fabs(product) * std::numeric_limits<float>::epsilon();
  // NaN and anything under a sample give one sample; a huge length ends beyond any clock.
  const double held = length >= 1.0 ? std::min(length, 4.0e18) : 1.0;
  pulse_end_ = GetSampleClock() + static_cast<sample_clock>(held);
  if (held > GetAudioMaster()->GetSubBlockSize()) ScheduleCall(pulse_end_, &ug_monostable::EndPulse);
}

void ug_monostable::EndPulse() {
  if (pulse_end_ == kNoPulse) return;  // ended by the routine already
  pulse_end_ = kNoPulse;
  output_level_ = 0.0f;
  OutputChanged();
}

void ug_monostable::OutputChanged() {
  SetProcessRoutine(&ug_monostable::PulseRoutine);
  ResetSleepCounter();
  SetPlugState(kSignalOut, GetSampleClock(), ST_STATIC);
}
