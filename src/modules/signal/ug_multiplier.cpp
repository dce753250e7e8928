/*
 * Registers the normalising multiplier and declares its plugs; samples are volts / 10, so 0.5 *
 * 0.2 = 0.1 is 1 V.
 */
#include "modules/signal/ug_math_base.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_multiplier);

void ug_multiplier::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareMathPlugs(declarations,
                   {"Input 1", "8", 0x200,
                    "The 2 inputs are Multiplied. Then 'normalised' eg 5V multiplied by 2 V = 1V, (5 * 2 ) / 10 "},
                   {"Input 2", "8", 0x200, ""}, "Output", "0");
}
