// The exported entry point of a plug-in library. A plug-in writes one creation function and names
// it once:
//
//   AudioEffect* createMyEffect(audioMasterCallback host) { return new MyEffect(host); }
//   OV_VST_PLUGIN_ENTRY(createMyEffect)
//
// which defines "VSTPluginMain" and "main" (hosts look for either). The creation function answers
// null when the effect cannot be made.
#pragma once

#include "platform/vst/aeffect.h"

class AudioEffect;

namespace ov::vst {

using EffectFactory = AudioEffect* (*)(audioMasterCallback host);

// Refuses a host that gives no VST version, then makes the effect; no exception gets out.
AEffect* pluginEntry(audioMasterCallback host, EffectFactory create) noexcept;

}  // namespace ov::vst

// "main" cannot be declared under its own name in C++, so the second export gets its symbol name
// from an asm label.
#define OV_VST_PLUGIN_ENTRY(factory)                                         \
  extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(  \
      audioMasterCallback host) {                                            \
    return ::ov::vst::pluginEntry(host, factory);                            \
  }                                                                          \
  extern "C" __attribute__((visibility("default"))) AEffect* ovVstMainEntry( \
      audioMasterCallback host) __asm__("main");                             \
  extern "C" AEffect* ovVstMainEntry(audioMasterCallback host) {             \
    return ::ov::vst::pluginEntry(host, factory);                            \
  }
