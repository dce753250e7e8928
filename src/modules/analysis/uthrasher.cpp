/*
 * Declares the plugs and, at Open, draws the time of a next event, which GetNextEventTime hands
 * out.
 */
#include "modules/analysis/uthrasher.h"

#include "platform/os/clock.h"
#include "platform/os/random.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(UThrasher);

void UThrasher::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal in", DR_IN, PT_AUDIO, "0", "", 0x1, "");
  declarations.emplace_back(nullptr, "Freq", DR_OUT, PT_AUDIO, "", "", 0x1, "");
  declarations.emplace_back(nullptr, "Resonance", DR_OUT, PT_AUDIO, "", "", 0x1, "");
  declarations.emplace_back(nullptr, "Number of test points", DR_PARAMETER, PT_DOUBLE, "20", "", 0, "");
}

void UThrasher::Open() {
  ug_base::Open();
  platform::os::Srand(static_cast<unsigned>(platform::os::SecondsClock()));
  // The mask keeps 0 to 15: a draw of 37 gives 5. Instances opened within the same second draw the
  // same offset.
  next_event_ = GetSampleClock() + static_cast<sample_clock>(platform::os::Rand() & 15);
}
