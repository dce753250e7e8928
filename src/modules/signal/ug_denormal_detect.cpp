/*
 * Holds just the registry binding; the detector's processing is inline in its header.
 */
#include "modules/signal/ug_denormal.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_denormal_detect);
