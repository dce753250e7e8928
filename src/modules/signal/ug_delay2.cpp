/*
 * Binds the module to its class and hands the shared delay declaration this variant's modulation
 * settings.
 */
#include "modules/signal/ug_delay2.h"

#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_delay2);

void ug_delay2::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareDelayPlugs(declarations, {"10", "10,0,10,0", "Varies the delay time dynamically ( 0 to 10V )", "1.0"});
}
