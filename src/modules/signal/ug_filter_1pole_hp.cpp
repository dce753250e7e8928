/*
 * Registers the high-pass class; its filtering is all inherited.
 */
#include "modules/signal/ug_filter_1pole_hp.h"

#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_filter_1pole_hp);
