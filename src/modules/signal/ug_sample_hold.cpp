/*
 * Latches one audio sample when the hold signal rises above 0 V and repeats it until the next
 * rise. The output takes its state from the hold plug alone, since audio changes between rises
 * never reach it.
 */
#include "modules/signal/ug_sample_hold.h"

#include "engine/connector.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_sample_hold);

void ug_sample_hold::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Audio", DR_IN, PT_AUDIO, "8", "", 0x200, "", &audio_);
  declarations.emplace_back(nullptr, "Hold", DR_IN, PT_AUDIO, "8", "", 1,
                            "Freezes input signal on leading edge", &hold_);
  declarations.emplace_back(nullptr, "Output", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
}

void ug_sample_hold::Open() {
  ug_base::Open();
  SetProcessRoutine(&ug_sample_hold::HoldRoutine);
}

void ug_sample_hold::HandlePlugState(sample_clock time, connector& from, state_type state) {
  if (Feeds(from, kHold)) SetPlugState(kOutput, time, state);
}

void ug_sample_hold::HoldRoutine(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) {
    // Hold values of 0, 0.2, 0.5, 0, 0.1 take a sample at the second and the fifth. A hold that is
    // already high at the start takes none until it has been down once.
    if (armed_) {
      if (hold_[i] > 0.0f) {
        held_ = audio_[i];
        armed_ = false;
      }
    } else if (hold_[i] <= 0.0f) {
      armed_ = true;
    }
    out_[i] = held_;
  }
}
