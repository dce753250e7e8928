// "Binary Counter": counts rising clock edges; "B0" .. "B7" show the count's low 8 bits.
#include "modules/signal/ug_logic_complex.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_logic_Bin_Count);

namespace {
enum Plug { kClock, kReset };
}  // namespace

void ug_logic_Bin_Count::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareClockAndReset(declarations);
  DeclareBitOutputs(declarations, 8);
}

void ug_logic_Bin_Count::OnInputsChanged() {
  const std::uint32_t before = count_;
  if (UpdateInput(kReset, reset_) && reset_) count_ = 0;
  // A clock high from the start is not counted.
  if (UpdateInput(kClock, clock_) && clock_ && !reset_ && GetSampleClock() != 0) ++count_;
  SetChangedBits(before, count_);
}
