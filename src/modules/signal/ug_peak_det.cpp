/*
 * Smooths the absolute value of the input with a one-pole filter that uses one coefficient while
 * rising and another while falling. State changes recompute the stored coefficients and choose
 * between a routine that uses them and one that derives both for each sample. The level carries
 * over from block to block.
 */
#include "modules/signal/ug_peak_det.h"

#include <algorithm>
#include <cmath>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "modules/signal/denormal_guard.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_peak_det);

void ug_peak_det::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal in", DR_IN, PT_AUDIO, "0", "", 1, "Input signal", &in_);
  declarations.emplace_back(nullptr, "Attack", DR_IN, PT_AUDIO, "8", "", 1,
                            "Rate at which current_level rises to track input level", &attack_);
  declarations.emplace_back(nullptr, "Decay", DR_IN, PT_AUDIO, "7", "", 1,
                            "Rate at which current_level falls to track input level", &decay_);
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "0", "", 0, "current_level Signal", &out_);
}

float ug_peak_det::Coefficient(float time, float sample_rate) {
  // NaN reads as the shortest time.
  const float held = time > 0.001f ? time : 0.001f;
  // The share of the gap that remains after one sample. For 8 V (0.8) at 44100 Hz it is exp(-100 /
  // 35280), about 0.9972, so the gap shrinks to 1/e in about 353 samples, or 8 ms.
  return std::exp(-100.0f / (sample_rate * held));
}

void ug_peak_det::Open() {
  ug_base::Open();
  sample_rate_ = GetAudioMaster()->GetSampleRate();
  SetPlugState(kSignalOut, GetSampleClock(), ST_RUN);
  SetProcessRoutine(&ug_peak_det::FollowRoutine<false>);
}

void ug_peak_det::HandlePlugState(sample_clock, connector& from, state_type) {
  const UPlug& plug = from.GetDestination();
  const int position = GetSamplePosition();
  if (&plug == GetPlug(kAttack)) attack_coefficient_ = Coefficient(attack_[position], sample_rate_);
  if (&plug == GetPlug(kDecay)) decay_coefficient_ = Coefficient(decay_[position], sample_rate_);
  // One streaming rate is enough to derive both per sample; the resting one then gives the same
  // coefficient each time.
  const bool rates_stream = GetPlugState(kAttack) == ST_RUN || GetPlugState(kDecay) == ST_RUN;
  if (rates_stream) {
    SetProcessRoutine(&ug_peak_det::FollowRoutine<true>);
  } else {
    SetProcessRoutine(&ug_peak_det::FollowRoutine<false>);
  }
}

template <bool kRatesStream>
void ug_peak_det::FollowRoutine(int offset, int count) {
  float level = level_;
  for (int i = offset; i < offset + count; ++i) {
    float attack = attack_coefficient_;
    float decay = decay_coefficient_;
    if constexpr (kRatesStream) {
      attack = Coefficient(attack_[i], sample_rate_);
      decay = Coefficient(decay_[i], sample_rate_);
    }
    const float d = std::fabs(in_[i]);
    // With a level of 0.2, an input of 1.0 and an attack of 0.9 the new level is 1.0 - 0.8 x 0.9 =
    // 0.28. A coefficient of 0 jumps straight to the input.
    level = d + (level - d) * (d > level ? attack : decay);
    level = Flushed(level);
    // A non-finite input would otherwise stay in the level for good.
    if (!std::isfinite(level)) level = 0.0f;
    out_[i] = level;
  }
  level_ = level;
}
