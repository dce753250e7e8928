/*
 * Generates a fixed-frequency sine by adding a constant step to a phase that carries over from one
 * block to the next.
 */
#include "modules/signal/ug_test_tone.h"

#include <cmath>

#include "engine/ov_audio_master.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_test_tone);

void ug_test_tone::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "0", "", 0, "Output Signal", &out_);
}

void ug_test_tone::Open() {
  ug_base::Open();
  SetPlugState(0, GetSampleClock(), ST_RUN);
  SetProcessRoutine(&ug_test_tone::ToneRoutine);
  angle_ = 0.0f;
  // 6283.1855 is 1000 times 2 pi, so at 44100 Hz the phase advances about 0.1425 radians a sample.
  step_ = 6283.1855f / GetAudioMaster()->GetSampleRate();
}

void ug_test_tone::ToneRoutine(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) {
    angle_ += step_;
    out_[i] = 0.5f * std::sin(angle_);
    // Taking off one turn keeps the phase small, where a float still resolves the step finely.
    if (angle_ > 6.283185307179586) angle_ -= 6.2831855f;
  }
}
