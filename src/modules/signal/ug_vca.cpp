/*
 * Multiplies an audio input by a gain taken from a second input. HandlePlugState runs on plug
 * changes: it refreshes static_gain_, silent_ and table_, then picks the cheapest of four process
 * routines that fits which inputs are streaming. The routines trust those fields and never test
 * the plug states themselves. Open has to fetch both curve tables before ChooseTable can pick
 * between them.
 */
#include "modules/signal/ug_vca.h"

#include <algorithm>

#include "engine/block_loops.h"
#include "engine/connector.h"
#include "modules/signal/level_curves.h"
#include "modules/signal/silenced_hold.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_vca);

void ug_vca::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal", DR_IN, PT_AUDIO, "0", "", 0x200,
                            "The 2 inputs are Multiplied (Ring Modulated). Then 'normalised' eg 5V "
                            "multiplied by 2 V = 1V, (5 * 2 ) / 10 ",
                            &signal_);
  declarations.emplace_back(nullptr, "Volume", DR_IN, PT_AUDIO, "8", "", 1, "", &volume_);
  declarations.emplace_back(nullptr, "Output", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
  declarations.emplace_back(&response_curve_, "Response Curve", DR_PARAMETER, PT_ENUM, "1",
                            "Decibel,Exponential,Linear", 0,
                            "In db mode: 10V to 2V gives 0 to -40db, 2V to 0v gives -40db to -70db (silence)");
}

float ug_vca::Gain(short curve, float volume) {
  switch (curve) {
    case kDecibel: return DecibelGain(volume);
    case kLinear: return std::max(volume, 0.0f);
    default: return ExponentialGain(volume);
  }
}

void ug_vca::Open() {
  exp_curve_ = &GetTruncExpCurve(*this);
  db_curve_ = &GetDbCurve(*this);
  // Linear makes no choice in ChooseTable, so this default keeps table_ from being null when the
  // module starts with that curve.
  table_ = exp_curve_;
  ChooseTable();
  ug_base::Open();
}

void ug_vca::ChooseTable() {
  if (response_curve_ == kDecibel) {
    table_ = db_curve_;
  } else if (response_curve_ != kLinear) {
    table_ = exp_curve_;
  }
}

void ug_vca::HandlePlugState(sample_clock time, connector& from, state_type) {
  const UPlug& plug = from.GetDestination();
  if (&plug == GetPlug(kResponseCurve)) ChooseTable();
  // The gain follows a change of curve too, not only of volume.
  if (&plug == GetPlug(kVolume) || &plug == GetPlug(kResponseCurve)) {
    static_gain_ = Gain(response_curve_, Current(volume_));
  }
  state_type state = std::max(GetPlugState(kSignal), GetPlugState(kVolume));
  // A signal held at exactly 0 gives 0 under any finite gain, so the output counts as static even
  // while the volume streams.
  if (!IsStreaming(kSignal) && Current(signal_) == 0.0f) state = ST_STATIC;
  const float volume = Current(volume_);
  // Only a held volume can silence the module, since a streaming one may rise again within the
  // block.
  silent_ = !IsStreaming(kVolume) && (response_curve_ == kLinear ? volume == 0.0f : volume <= 0.0f);
  if (silent_ || state < ST_RUN) {
    if (silent_) state = ST_STATIC;
    SetProcessRoutine(&ug_vca::HeldRoutine);
    ResetSleepCounter();
  } else if (!IsStreaming(kVolume)) {
    SetProcessRoutine(&ug_vca::StaticGainRoutine);
  } else if (response_curve_ == kLinear) {
    SetProcessRoutine(&ug_vca::LinearRoutine);
  } else {
    SetProcessRoutine(&ug_vca::CurveRoutine);
  }
  SetPlugState(kOutput, time, state);
}

// Works out one product and fills the block with it. The sleep counter, reset when this routine
// was chosen, must run out first, so the constant is written for that many samples before
// processing stops.
void ug_vca::HeldRoutine(int offset, int count) {
  const float held = signal_[offset] * static_gain_;
  std::fill_n(out_ + offset, count, silent_ ? SilencedHold(held) : held);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}

void ug_vca::StaticGainRoutine(int offset, int count) {
  block_loops::Scale(out_ + offset, signal_ + offset, static_gain_, count);
}

void ug_vca::LinearRoutine(int offset, int count) {
  // A negative volume is raised to 0, so it mutes the signal and does not invert it: -0.3 gives a
  // gain of 0, 0.3 gives 0.3.
  for (int i = offset; i < offset + count; ++i) out_[i] = signal_[i] * std::max(volume_[i], 0.0f);
}

void ug_vca::CurveRoutine(int offset, int count) {
  const ULookup& table = *table_;
  const short curve = response_curve_;
  for (int i = offset; i < offset + count; ++i) {
    const float volume = volume_[i];
    // The table serves volumes up to 1.0 (10 V), and the slower formula those above: 0.8 is
    // interpolated, 1.2 goes to Gain. A NaN fails the comparison and so never indexes the table.
    const float gain = volume <= 1.0f ? table.Interpolate(volume) : Gain(curve, volume);
    out_[i] = gain * signal_[i];
  }
}
