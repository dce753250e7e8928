/*
 * Mixes two inputs into one output with weights taken from a fade law. A streaming Mix has its
 * weights worked out at every sample in MixRoutine; a still one has them stored by
 * SetStaticWeights and reused. The members are shared with the pan code: left_gain_ weighs Input
 * B, right_gain_ weighs Input A, and left_ is the output.
 */
#include <algorithm>

#include "engine/connector.h"
#include "modules/signal/ug_pan.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_cross_fade);

void ug_cross_fade::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Input A", DR_IN, PT_AUDIO, "0", "", 0x200, "", &input_);
  declarations.emplace_back(nullptr, "Input B", DR_IN, PT_AUDIO, "0", "", 0x200, "", &input_b_);
  declarations.emplace_back(nullptr, "Mix", DR_IN, PT_AUDIO, "0", "5,-5,5,-5", 1,
                            "Varies the mix from +5V - Input A, to -5V - Input B", &pan_);
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "5", "", 0, "", &left_);
  declarations.emplace_back(&fade_law_, "Fade Law", DR_PARAMETER, PT_ENUM, "1",
                            "Equal Intensity (0dB), Equal Power(+3dB), Sqr Root", 0,
                            "Chooses different cross fade laws");
}

void ug_cross_fade::SetStaticWeights() {
  // The two weights mirror each other: a share of 0.25 gives B the law's gain at 0.25 and A its
  // gain at 0.75.
  const float share = ShareOf(Current(pan_));
  left_gain_ = LawGain(share);
  right_gain_ = LawGain(1.0f - share);
}

void ug_cross_fade::HandlePlugState(sample_clock time, connector& from, state_type state) {
  const UPlug& plug = from.GetDestination();
  // The table is chosen first so that the weights below follow the new law. When Mix stops
  // streaming, its own report refreshes them from its last value.
  if (&plug == GetPlug(kFadeLaw)) ChooseLawTable();
  if ((&plug == GetPlug(kMix) || &plug == GetPlug(kFadeLaw)) && state != ST_RUN) SetStaticWeights();
  state_type out_state = std::max(GetPlugState(kInputA), GetPlugState(kInputB));
  if (IsStreaming(kMix)) {
    SetProcessRoutine(&ug_cross_fade::MixRoutine);
    // A moving Mix can change the output even while both inputs are still.
    out_state = ST_RUN;
  } else if (out_state == ST_RUN) {
    SetProcessRoutine(&ug_cross_fade::StaticWeightRoutine);
  } else {
    SetProcessRoutine(&ug_cross_fade::StaticWeightTowardSleep);
    ResetSleepCounter();
  }
  SetPlugState(kSignalOut, time, out_state);
}

void ug_cross_fade::MixRoutine(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) {
    const float share = ShareOf(pan_[i]);
    left_[i] = LawGain(share) * input_b_[i] + LawGain(1.0f - share) * input_[i];
  }
}

void ug_cross_fade::StaticWeightRoutine(int offset, int count) {
  // Local copies spare a reload per sample, since a write through left_ could alias the members.
  const float b_weight = left_gain_;
  const float a_weight = right_gain_;
  for (int i = offset; i < offset + count; ++i) left_[i] = b_weight * input_b_[i] + a_weight * input_[i];
}

void ug_cross_fade::StaticWeightTowardSleep(int offset, int count) {
  StaticWeightRoutine(offset, count);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}
