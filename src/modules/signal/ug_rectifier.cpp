/*
 * Binds the ug_rectifier class into the module registry.
 */
#include "modules/signal/ug_generic_1_1.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_rectifier);
