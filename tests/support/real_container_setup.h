// Modules added by hand to a real engine container (ug_container), as the engine build would
// leave them: master set, declared plugs and buffers made. For tests and benchmarks that need
// the container's own voices and adders rather than the bench's direct connections.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// What the engine build runs on the root once every module is wired: voices made, modules
// sorted, then the master started and running.
inline void StartContainer(ug_container& root, OvAudioMaster& master) {
  root.BuildVoices();
  root.SortModules();
  root.CreateVoices();
  master.Start(root);
  master.SetRunning(true);
}

// Every input and setting that nothing feeds takes its value: the one given by name, else its
// declared default (what a document's fixed values do).
inline void FixValues(ug_base& module, const std::map<std::string, std::string>& values = {}) {
  std::vector<InterfaceObject> declarations;
  module.DeclarePlugs(declarations);
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    UPlug& plug = *module.GetPlug(static_cast<int>(i));
    if (declarations[i].GetDirection() == DR_OUT || plug.HasConnectors()) continue;
    const auto given = values.find(declarations[i].GetName());
    plug.SetValueFromText(given != values.end() ? given->second : declarations[i].GetDefault());
  }
}

}  // namespace engine_test
