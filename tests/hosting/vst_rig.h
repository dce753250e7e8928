// A "VST Plugin" module holding the fake plug-in (or a Debian one), and its engine object in the
// engine bench, built from the module's own plugs as the engine build would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/plug.h"
#include "hosting/ctl_vst_plugin.h"
#include "hosting/ug_vst_plugin.h"
#include "registry/module_registry.h"
#include "support/engine_bench.h"

namespace vst_test {

inline std::unique_ptr<Ctl_VST_Plugin> NewVstModule() {
  return std::unique_ptr<Ctl_VST_Plugin>(
      dynamic_cast<Ctl_VST_Plugin*>(ModuleRegistry::Instance().CreateDocumentObject("VST Plugin")));
}

// How many of the module's plugs have that name.
inline int CountPlugs(const Ctl_VST_Plugin& module, const std::string& name) {
  int count = 0;
  for (const auto& plug : module.GetPlugs()) count += plug->GetName() == name ? 1 : 0;
  return count;
}

// The module loaded from the path and shaped after its plug-in.
inline std::unique_ptr<Ctl_VST_Plugin> LoadedVstModule(const std::string& path) {
  std::unique_ptr<Ctl_VST_Plugin> module = NewVstModule();
  module->LoadPlugin(path);
  module->OnLoaded();
  return module;
}

// The engine object of the module in the bench, given the module's wrapper and parameters.
inline ug_vst_plugin& AddEngineObject(engine_test::EngineBench& bench, Ctl_VST_Plugin& module, bool withWrapper = true) {
  std::vector<DocumentPlugView> views;
  for (int i = 0; i < module.GetPlugCount(); ++i) views.push_back(module.GetPlugView(i));
  ug_vst_plugin& engine = bench.AddFromDocument<ug_vst_plugin>("VST", std::move(views));
  std::vector<parameter_vst*> parameters;
  for (const auto& parameter : module.GetVstParameters()) {
    if (parameter != nullptr) parameters.push_back(parameter.get());
  }
  if (withWrapper) engine.SetHost(&module.GetWrapper(), std::move(parameters));
  engine.ApplyDocumentValues();
  return engine;
}

// Index of the first engine plug of the module's plug named so, plus n.
inline int PlugIndex(const Ctl_VST_Plugin& module, const std::string& name, int n = 0) {
  for (int i = 0; i < module.GetPlugCount(); ++i) {
    if (module.GetPlugAt(i)->GetName() == name) return i + n;
  }
  return -1;
}

}  // namespace vst_test
