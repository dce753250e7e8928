/*
 * Registers a module that declares twelve audio outputs, named "1" to "12", and adds no processing
 * of its own.
 */
#include "modules/files/ug_soundcard_in.h"

#include <string>

#include "registry/module_class_binding.h"

void ug_soundcard_in::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  for (int channel = 1; channel <= kChannels; ++channel) {
    declarations.emplace_back(nullptr, std::to_string(channel), DR_OUT, PT_AUDIO, "", "", 0, "");
  }
}

OV_ENGINE_CLASS(ug_soundcard_in);
