/*
 * Registers a module with twelve audio inputs, named "1" to "12", whose constructor adds the voice
 * barrier to the flags the base has already set.
 */
#include "modules/files/ug_soundcard_out.h"

#include <string>

#include "registry/module_class_binding.h"

// Voices are summed ahead of a device's outputs.
ug_soundcard_out::ug_soundcard_out() { SetFlags(GetFlags() | ug_flags::kVoiceBarrier); }

void ug_soundcard_out::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  for (int channel = 1; channel <= kChannels; ++channel) {
    declarations.emplace_back(nullptr, std::to_string(channel), DR_IN, PT_AUDIO, "", "", 0x200, "");
  }
}

OV_ENGINE_CLASS(ug_soundcard_out);
