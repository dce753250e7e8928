/*
 * Sets up an envelope of eight segments, each with its own rate and level input, on top of
 * ug_envelope_base. DeclarePlugs fixes the plug order, and Open turns that order back into
 * per-stage plug pointers before the base class opens. The hold and end segments come from two
 * enum plugs bound to members.
 */
#include <string>

#include "modules/signal/ug_envelope.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_8_stage);

namespace {

constexpr const char* kRateDefaults[] = {"2", "5", "6", "3", "6", "6", "6", "6"};
constexpr const char* kLevelDefaults[] = {"10", "6", "8", "2", "0", "0", "0", "0"};

}  // namespace

void ug_8_stage::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Gate", DR_IN, PT_AUDIO, "1", "", 1,
                            "Triggers the Attack phase when greater then 0 V ");
  // Rate and level alternate, so the plugs of stage i lie 2 * i places after those of stage 0, the
  // step Open counts on.
  for (int i = 0; i < kMaxStages; ++i) {
    const std::string number = std::to_string(i);
    declarations.emplace_back(nullptr, "Rate " + number, DR_IN, PT_AUDIO, kRateDefaults[i], "", 1,
                              "Segment rate ( 0 - fastest, 10 - slowest )");
    declarations.emplace_back(nullptr, "Level " + number, DR_IN, PT_AUDIO, kLevelDefaults[i], "", 1,
                              "End level    (0 - 10V)");
  }
  declarations.emplace_back(nullptr, "Overall Level", DR_IN, PT_AUDIO, "10", "", 1,
                            "Controls the overall output level.  Handy for adding Velocity sensitivity");
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "0", "", 0, "");
  // None is stored as 10, past the last segment number 7, so it matches no segment.
  declarations.emplace_back(&sustain_stage_, "Sus Seg", DR_IN, PT_ENUM, "2", "None=10,0=0,1,2,3,4,5,6,7", 0,
                            "Which segment to 'hold' at until key is released");
  declarations.emplace_back(&end_stage_, "End Seg", DR_IN, PT_ENUM, "4", "range 0,7", 0,
                            "Which segment to stop at, subsequent segments are ignored.");
}

void ug_8_stage::Open() {
  stage_slots_ = kMaxStages;
  for (int i = 0; i < kMaxStages; ++i) {
    rate_plugs_[i] = GetPlug(kFirstRate + 2 * i);
    level_plugs_[i] = GetPlug(kFirstLevel + 2 * i);
  }
  ug_envelope_base::Open();
}
