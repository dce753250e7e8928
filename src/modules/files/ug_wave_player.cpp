/*
 * Binds the class, which its header defines in full, to the engine.
 */
#include "modules/files/ug_wave_player.h"

#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_wave_player);
