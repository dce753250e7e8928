// "Step Counter", "Step Counter2" and "Decade Counter": one high output that each rising clock
// edge moves on.
#include "modules/signal/ug_logic_complex.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_logic_counter);
OV_ENGINE_CLASS(ug_logic_counter2);
OV_ENGINE_CLASS(ug_logic_decade);

namespace {
enum CounterPlug { kCounterClock, kCounterReset };
constexpr int kFirstOutput = 2;
}  // namespace

void ug_logic_counter::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareClockAndReset(declarations);
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "", "", 0x8, "");
}

void ug_logic_decade::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareClockAndReset(declarations);
  DeclareBitOutputs(declarations, 10);
}

void ug_logic_counter::Open() {
  ug_logic_complex::Open();
  steps_ = GetPlugCount() - kFirstOutput;
  if (steps_ >= 1) SetOutput(0, true);
}

void ug_logic_counter::OnInputsChanged() {
  const int before = position_;
  if (UpdateInput(kCounterReset, reset_) && reset_) position_ = 0;
  const bool counts = CountsClockAtStart() || GetSampleClock() != 0;
  // Without outputs there is nothing to step through.
  if (UpdateInput(kCounterClock, clock_) && clock_ && !reset_ && counts && steps_ > 0) {
    position_ = position_ + 1 == steps_ ? 0 : position_ + 1;
  }
  if (position_ == before) return;
  SetOutput(before, false);
  SetOutput(position_, true);
}
