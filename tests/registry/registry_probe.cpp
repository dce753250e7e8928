// A library that links the registry as a plug-in does: two types of its own and one catalogue
// class are registered while it loads. The test that loads it asks it through these calls.
#include <memory>
#include <string>

#include "fake_modules.h"
#include "platform/os/messages.h"
#include "registry/library_folders.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

namespace {

class ug_filter_biquad : public FakeEngine {};
OV_ENGINE_CLASS(ug_filter_biquad);

struct TestTypeRegistration {
  explicit TestTypeRegistration(const char* name) {
    ModuleRegistry::Instance().RegisterModule(std::make_unique<Module_Info>(
        name, "", 0, 0, nullptr, &MakeEngineObject<FakeEngine>, 0x100, -1));
  }
};

const TestTypeRegistration first_type{"Probe Type A"};
const TestTypeRegistration second_type{"Probe Type B"};

}  // namespace

#define OV_PROBE_EXPORT extern "C" __attribute__((visibility("default")))

OV_PROBE_EXPORT int ov_probe_type_count() {
  return static_cast<int>(ModuleRegistry::Instance().GetTypeCount());
}

OV_PROBE_EXPORT int ov_probe_message_count() {
  return static_cast<int>(platform::os::CapturedMessages().size());
}

// The number of plug declarations of the built type; -1 when no built type has the name.
OV_PROBE_EXPORT int ov_probe_declaration_count(const char* name) {
  const Module_Info* record = ModuleRegistry::Instance().GetModuleInfo(name);
  return record != nullptr ? static_cast<int>(record->GetPlugDeclarations().size()) : -1;
}

OV_PROBE_EXPORT int ov_probe_living_engine_objects() { return FakeEngine::alive; }

// Valid until the next call or the library's unload.
OV_PROBE_EXPORT const char* ov_probe_module_folder() {
  static std::string folder;
  folder = ModuleFolder();
  return folder.c_str();
}
