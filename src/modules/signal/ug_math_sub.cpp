/*
 * Registers the subtractor and declares its plugs; 5 V less 2 V gives 0.5 - 0.2, or 3 V.
 */
#include "modules/signal/ug_math_base.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_math_sub);

void ug_math_sub::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareMathPlugs(declarations, {"Input 1", "8", 1, "Input 2 is Subtracted from Input 1"}, {"Input 2", "8", 1, ""},
                   "Output", "0");
}
