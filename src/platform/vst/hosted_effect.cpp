/*
 * Runs a plug-in's life from library load to effClose and passes calls both ways. The object joins
 * the host registry before the entry point runs and leaves it after effClose, so requests made at
 * either end still find it. The effect pointer marks the loaded state and is read afresh by each
 * call.
 */
#include "platform/vst/hosted_effect.h"

#include <stdexcept>

#include "platform/vst/host_registry.h"

namespace ov::vst {

HostedEffect::~HostedEffect() { unload(); }

void HostedEffect::load(const std::string& path) {
  unload();
  // A failed load therefore leaves an empty path, while a plain unload keeps the old one.
  path_.clear();
  // Held locally until the effect is accepted, so each throw below also frees the library.
  auto library = std::make_unique<PluginLibrary>(path);
  const VstPluginEntryProc entry = library->entryPoint();
  if (entry == nullptr) {
    throw LoadError(LoadFailure::entryPoint, path);
  }
  HostRegistry& registry = HostRegistry::instance();
  try {
    // Must precede the entry call, because the plug-in may ask for the host version from inside
    // it.
    slot_ = registry.add(this);
  } catch (const std::length_error& error) {
    throw LoadError(LoadFailure::library, path, error.what());
  }
  // While the entry point runs, this object answers the plug-in's calls with a null effect.
  AEffect* effect = nullptr;
  try {
    effect = entry(&HostedEffect::hostCallback);
  } catch (...) {
    // A plug-in that throws out of its entry point counts as giving no effect.
  }
  if (effect == nullptr || effect->magic != kEffectMagic) {
    registry.remove(*slot_);
    slot_.reset();
    throw LoadError(LoadFailure::notAnEffect, path);
  }
  // From here lookups match this host by its effect instead of treating it as still loading.
  effect_.store(effect);
  library_ = std::move(library);
  path_ = path;
}

// Must not run inside a callback of this host: remove would wait for that callback's own count to
// drop.
void HostedEffect::unload() noexcept {
  if (AEffect* effect = effect_.load()) {
    try {
      if (effect->dispatcher != nullptr) {
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
      }
    } catch (...) {
      // The library is freed all the same.
    }
    HostRegistry::instance().remove(*slot_);
    slot_.reset();
    // Cleared only after the slot is empty. A registered host with a null effect looks like one
    // still loading and would be given other plug-ins' early callbacks.
    effect_.store(nullptr);
  }
  library_.reset();
}

VstIntPtr HostedEffect::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) {
  AEffect* effect = effect_.load();
  if (effect == nullptr || effect->dispatcher == nullptr) {
    return 0;
  }
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void HostedEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  AEffect* effect = effect_.load();
  if (effect != nullptr && effect->process != nullptr) {
    effect->process(effect, inputs, outputs, sampleFrames);
  }
}

void HostedEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  AEffect* effect = effect_.load();
  if (effect != nullptr && effect->processReplacing != nullptr) {
    effect->processReplacing(effect, inputs, outputs, sampleFrames);
  }
}

void HostedEffect::setParameter(VstInt32 index, float value) {
  AEffect* effect = effect_.load();
  if (effect != nullptr && effect->setParameter != nullptr) {
    effect->setParameter(effect, index, value);
  }
}

float HostedEffect::getParameter(VstInt32 index) {
  AEffect* effect = effect_.load();
  if (effect == nullptr || effect->getParameter == nullptr) {
    return 0.0f;
  }
  return effect->getParameter(effect, index);
}

VstIntPtr HostedEffect::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                     VstIntPtr value, void* ptr, float opt) {
  // Held until the handler returns, which keeps a concurrent unload waiting in remove.
  const HostRegistry::Lease host = HostRegistry::instance().find(effect);
  if (host.get() == nullptr) {
    return 0;
  }
  try {
    return host.get()->handleHostCallback(opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;
  }
}

VstIntPtr HostedEffect::handleHostCallback(VstInt32 opcode, VstInt32 /*index*/, VstIntPtr /*value*/,
                                           void* /*ptr*/, float /*opt*/) {
  // A version of 0 would make plug-ins built on pluginEntry refuse to load.
  return opcode == audioMasterVersion ? 2300 : 0;
}

}  // namespace ov::vst
