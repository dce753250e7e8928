/*
 * Registers the filter class, whose code is inline in its header.
 */
#include "modules/midi/ug_midi_filter.h"

#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_midi_filter);
