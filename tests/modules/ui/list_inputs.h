// A module type whose list inputs a "List Entry" can feed: "Wave" (Sine=0,Saw,Square,Noise),
// "Shape" (three items), "Gaps" (the values 0 and 5), "Wide" (a range past 16 bits) and
// "Octave" (eight items).
#pragma once

#include <memory>
#include <vector>

#include "document/container.h"
#include "document/cug.h"
#include "engine/ug_base.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

namespace panel_test {

class ListInputsModule : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ListInputsModule>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "Wave", DR_IN, PT_ENUM, "0", "Sine=0,Saw,Square,Noise", 0, "");
    declarations.emplace_back(nullptr, "Shape", DR_IN, PT_ENUM, "0", "Soft,Hard,Clip", 0, "");
    declarations.emplace_back(nullptr, "Gaps", DR_IN, PT_ENUM, "0", "A=0,B=5", 0, "");
    declarations.emplace_back(nullptr, "Wide", DR_IN, PT_ENUM, "0", "range -40000,40000", 0, "");
    declarations.emplace_back(nullptr, "Octave", DR_IN, PT_ENUM, "0", "C,D,E,F,G,A,B,High C", 0, "");
  }
};

inline constexpr const char* kListInputsType = "Test List Inputs";

// A module of the type in the container.
inline CUG& AddListInputs(CContainer& container) {
  static const bool registered = ModuleRegistry::Instance().RegisterModule(std::make_unique<Module_Info>(
      kListInputsType, "", 0, 0, nullptr, &MakeEngineObject<ListInputsModule>, 0x100, -1));
  (void)registered;
  auto module = std::make_unique<CUG>(ModuleRegistry::Instance().GetModuleInfo(kListInputsType));
  CUG& added = *module;
  container.AddObject(std::move(module));
  return added;
}

}  // namespace panel_test
