/*
 * Binds the quantiser class and declares its signal input, step size and output through the math
 * plug helper.
 */
#include "modules/signal/ug_math_base.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_quantiser);

void ug_quantiser::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareMathPlugs(declarations, {"Signal In", "0", 1, ""},
                   {"Step Size", "1", 1, "Quantisation step size in Volts"}, "Signal Out", "");
}
