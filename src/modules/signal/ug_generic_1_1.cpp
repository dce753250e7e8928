/*
 * Runs the derived class's Process while the input streams; any other input state runs it through
 * a countdown that ends in the sleep routine.
 */
#include "modules/signal/ug_generic_1_1.h"

void ug_generic_1_1::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal in", DR_IN, PT_AUDIO, "0", "", 1, "", &in_);
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "", "", 0, "", &out_);
}

void ug_generic_1_1::Open() {
  SetProcessRoutine(&ug_generic_1_1::Process);
  ug_base::Open();
}

void ug_generic_1_1::HandlePlugState(sample_clock time, connector&, state_type state) {
  SetPlugState(kSignalOut, time, state);
  if (state == ST_RUN) {
    SetProcessRoutine(&ug_generic_1_1::Process);
  } else {
    SetProcessRoutine(&ug_generic_1_1::ProcessTowardSleep);
    ResetSleepCounter();
  }
}

void ug_generic_1_1::ProcessTowardSleep(int offset, int count) {
  // The whole span is computed before the count is checked, so the block that ends the countdown
  // is still written in full.
  Process(offset, count);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}
