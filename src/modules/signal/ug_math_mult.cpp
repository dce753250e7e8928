/*
 * Registers the multiplier and declares its plugs; 2 V by 3 V gives 0.2 * 0.3 * 10, or 6 V.
 */
#include "modules/signal/ug_math_base.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_math_mult);

void ug_math_mult::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareMathPlugs(declarations, {"Input 1", "8", 0x200, "The 2 inputs are Multiplied"}, {"Input 2", "8", 1, ""},
                   "Output", "0");
}
