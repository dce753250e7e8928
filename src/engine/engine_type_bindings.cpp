// Binds the engine's own module types to their catalogue rows and lets containers make adders and
// voice monitors through the registry, by type name.
#include "engine/engine_object_factory.h"
#include "engine/ug_adder.h"
#include "engine/ug_adder_midi.h"
#include "engine/ug_container.h"
#include "engine/ug_control_plugs.h"
#include "engine/ug_io_mod.h"
#include "engine/ug_voice_monitor.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

OV_ENGINE_CLASS(ug_container);
OV_ENGINE_CLASS(ug_io_mod);
OV_ENGINE_CLASS(ug_adder);
OV_ENGINE_CLASS(ug_adder_midi);
OV_ENGINE_CLASS(ug_voice_combiner);
OV_ENGINE_CLASS(ug_voice_monitor);
OV_ENGINE_CLASS(ug_control_plugs);

namespace {

std::unique_ptr<ug_base> CreateFromRegistry(std::string_view type_name) {
  Module_Info* type = ModuleRegistry::Instance().GetModuleInfo(type_name);
  return type != nullptr ? type->CreateEngineObject() : nullptr;
}

[[maybe_unused]] const bool factory_installed = (SetNamedEngineFactory(&CreateFromRegistry), true);

}  // namespace
