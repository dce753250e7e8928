/*
 * Declares a single audio output plug and, once the base class has opened, installs the sleep
 * routine as its processing.
 */
#include "modules/signal/ug_fixed_values.h"

#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_fixed_values);

void ug_fixed_values::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Spare Value", DR_OUT, PT_AUDIO, "0", "", 0x6c, "Pre-Set Voltage");
}

void ug_fixed_values::Open() {
  ug_base::Open();
  SetProcessRoutine(&ug_fixed_values::SleepRoutine);
}
