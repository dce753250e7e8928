/*
 * Registers the divider and declares its plugs; 8 V on both gives 0.8 / 0.8 * 0.1, or 1 V.
 */
#include "modules/signal/ug_math_base.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_math_div);

void ug_math_div::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareMathPlugs(declarations, {"Input 1", "8", 0x200, "Input 1 is Divided by Input 2"}, {"Input 2", "8", 1, ""},
                   "Output", "0");
}
