/*
 * Checks the host, runs the plug-in's factory and hands back the record inside the new effect.
 */
#include "platform/vst/plugin_entry.h"

#include "platform/vst/audio_effect.h"

namespace ov::vst {

AEffect* pluginEntry(audioMasterCallback host, EffectFactory create) noexcept {
  try {
    // No effect exists yet, hence the null first argument.
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
      return nullptr;
    }
    AudioEffect* effect = create(host);
    return effect != nullptr ? effect->getAeffect() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace ov::vst
