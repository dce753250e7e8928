// "Shift Register": each rising clock edge shifts the Input level into "B0".
#include "modules/signal/ug_logic_complex.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_logic_shift);

namespace {
enum Plug { kClock, kInput, kReset };
}  // namespace

void ug_logic_shift::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Clock", DR_IN, PT_AUDIO, "", "", 1, "");
  declarations.emplace_back(nullptr, "Input", DR_IN, PT_AUDIO, "", "", 1, "");
  declarations.emplace_back(nullptr, "Reset", DR_IN, PT_AUDIO, "", "", 1, "");
  DeclareBitOutputs(declarations, 10);
}

void ug_logic_shift::OnInputsChanged() {
  const std::uint32_t before = register_;
  if (UpdateInput(kReset, reset_) && reset_) register_ = 0;
  UpdateInput(kInput, input_);
  // The Reset level does not hold the clock off.
  if (UpdateInput(kClock, clock_) && clock_) register_ = (register_ << 1) | (input_ ? 1u : 0u);
  SetChangedBits(before, register_);
}
