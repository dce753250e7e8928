// Modules added by hand to a real engine container (ug_container), as the engine build would
// leave them: master set, declared plugs and buffers made. For tests and benchmarks that need
// the container's own voices and adders rather than the bench's direct connections.
#pragma once

#include <memory>
#include <utility>

#include "engine/ov_audio_master.h"
#include "engine/ug_container.h"

namespace engine_test {

template <class Module, class... Args>
Module& AddToContainer(ug_container& root, OvAudioMaster& master, Args&&... args) {
  auto module = std::make_unique<Module>(std::forward<Args>(args)...);
  module->SetAudioMaster(&master);
  module->BuildDeclaredPlugs();
  auto& added = static_cast<Module&>(root.AddChild(std::move(module)));
  added.CreateBuffers();
  return added;
}

}  // namespace engine_test
