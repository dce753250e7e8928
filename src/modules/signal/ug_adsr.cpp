/*
 * Configures the shared envelope base as three stages: attack, decay and release. The constructor
 * fixes what has no plug here, namely the hold stage, the end stage and two constant levels. Open
 * then wires the three rates and the one adjustable level to their plugs before the base class
 * opens.
 */
#include "modules/signal/ug_envelope.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_adsr);

ug_adsr::ug_adsr() {
  sustain_stage_ = 1;
  end_stage_ = 2;
  stage_slots_ = 3;
  // A level of 1.0 stands for 10 V. Entry 1 gets no value here because Open gives that stage the
  // Sustain plug as its level.
  fixed_levels_[0] = 1.0f;
  fixed_levels_[2] = 0.0f;
}

void ug_adsr::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Gate", DR_IN, PT_AUDIO, "1", "", 1,
                            "Triggers the Attack phase when greater then 0 V ");
  declarations.emplace_back(nullptr, "Attack", DR_IN, PT_AUDIO, "0", "", 1,
                            "Controls the rate of the attack, 0 V is quickest, 10 V slowest");
  declarations.emplace_back(nullptr, "Decay", DR_IN, PT_AUDIO, "5", "", 1, "The Decay rate");
  declarations.emplace_back(nullptr, "Sustain", DR_IN, PT_AUDIO, "7", "", 1,
                            "The 'hold' level, while the gate is high (key is down)");
  declarations.emplace_back(nullptr, "Release", DR_IN, PT_AUDIO, "4", "", 1, "The Release rate");
  declarations.emplace_back(nullptr, "Overall Level", DR_IN, PT_AUDIO, "10", "", 1,
                            "Controls the overall output level.  Handy for adding Velocity sensitivity");
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "0", "", 0, "");
}

// Stage 0 rises to the fixed full level; stage 2, the end stage, falls to 0.
void ug_adsr::Open() {
  rate_plugs_[0] = GetPlug(kAttack);
  rate_plugs_[1] = GetPlug(kDecay);
  rate_plugs_[2] = GetPlug(kRelease);
  level_plugs_[1] = GetPlug(kSustain);
  ug_envelope_base::Open();
}
