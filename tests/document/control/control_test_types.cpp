/*
 * Supplies the plug lists of three test module types and puts the types into the process's
 * registry on first use. A lookup by name runs the registration before it searches, and a
 * namespace-scope reference makes one such lookup at load time, so a caller need not register
 * anything first.
 */
#include "control_test_types.h"

#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

namespace control_test {

void EngineControl::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  // The base's plugs are declared first so that they keep their indexes; kIgnorePlugIndex is taken
  // from ug_control and would be off if "Value Out" came before them.
  ug_control::DeclarePlugs(declarations);
  declarations.emplace_back(nullptr, "Value Out", DR_OUT, PT_FLOAT, "0", "", 0, "");
}

void BareControl::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Value Out", DR_OUT, PT_FLOAT, "0", "", 0, "");
}

void FilterModule::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Cutoff", DR_IN, PT_FLOAT, "5", "10,0,10,0", 0x2, "");
  declarations.emplace_back(nullptr, "Resonance", DR_IN, PT_FLOAT, "", "", 0, "");
  declarations.emplace_back(nullptr, "MIDI In", DR_IN, PT_MIDI, "", "", 0, "");
}

Module_Info& ControlType(const char* uniqueName) {
  // The lambda runs once, when the static is first reached; later calls skip it, so a name is not
  // registered twice.
  static const bool registered = [] {
    ModuleRegistry& registry = ModuleRegistry::Instance();
    registry.RegisterModule(std::make_unique<Module_Info>(kControlType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<EngineControl>, 0x180,
                                                          kControlLegacyNumber));
    registry.RegisterModule(std::make_unique<Module_Info>(kBareControlType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<BareControl>, 0x180, -1));
    registry.RegisterModule(std::make_unique<Module_Info>(kFilterType, "", 0, 0, nullptr,
                                                          &MakeEngineObject<FilterModule>, 0x100, -1));
    return true;
  }();
  (void)registered;
  return *ModuleRegistry::Instance().GetModuleInfo(uniqueName);
}

namespace {

// Registered while the program loads, so that archives read by any test can name them.
[[maybe_unused]] const Module_Info& g_registered = ControlType(kControlType);

}  // namespace

}  // namespace control_test
