#include "hosting/module_info_plugin.h"

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <mutex>

#include "hosting/cplugin.h"
#include "hosting/library_text.h"
#include "hosting/ovp_abi.h"
#include "hosting/plugin_wrapper_list.h"
#include "hosting/ug_plugin.h"
#include "platform/os/messages.h"
#include "platform/os/paths.h"
#include "platform/os/system_names.h"
#include "registry/module_class_binding.h"
#include "registry/module_registry.h"

namespace {

// Sleep, open and clone bits of the flag word belong to the engine.
constexpr std::int32_t kRefusedLibraryFlags = ug_flags::kAsleep | ug_flags::kOpen | ug_flags::kClone;
constexpr std::size_t kNameBufferSize = 100;

bool Accepts(plugin_description* record) {
  if (record == nullptr || record->magic != OVP_MAGIC || record->dispatcher == nullptr) return false;
  std::vector<module_pin> pins;
  return ug_plugin::ReadPins(*record, pins);
}

std::unique_ptr<Module_Info> MakeModuleLibraryType(const std::string& full_path,
                                                   const std::string& name,
                                                   const std::string& group_name,
                                                   std::int32_t module_flags,
                                                   std::int32_t legacy_type_id) {
  return std::make_unique<Module_Info_Plugin>(full_path, name, group_name, module_flags,
                                              legacy_type_id);
}

// Instances build their engines (and their voices' copies) on threads of their own, and each
// instance that reads a project makes a type of its own for the library it carries: loading a
// library and calling its "main" (which need not be re-entrant) hold one lock for the process,
// and so does freeing it, which may unload it under another type's next load.
// Constant-initialised, so it outlives the registry, which frees its types at unload.
constinit std::mutex g_libraryMutex;

[[maybe_unused]] const bool kFactoryInstalled = [] {
  ModuleRegistry::Instance().SetModuleLibraryFactory(&MakeModuleLibraryType);
  return true;
}();

}  // namespace

Module_Info_Plugin::Module_Info_Plugin(std::string full_path, std::string name,
                                       std::string group_name, std::int32_t module_flags,
                                       std::int32_t legacy_type_id)
    : Module_Info(std::move(name), std::move(group_name), 0, 0, &MakeDocumentObject<CPlugin>,
                  &MakeEngineObject<ug_plugin>, module_flags, legacy_type_id),
      path_(std::move(full_path)) {
  ReadDescription();
  FreeLibrary();
}

Module_Info_Plugin::~Module_Info_Plugin() { FreeLibrary(); }

std::string Module_Info_Plugin::GetUniqueName() const { return id_; }

void Module_Info_Plugin::ReadDescription() {
  const std::lock_guard lock(g_libraryMutex);
  ReadDescriptionLocked();
}

void Module_Info_Plugin::ReadDescriptionLocked() {
  PlugDeclarations().clear();
  std::unique_ptr<ug_base> made = CreateEngineObjectLocked();
  if (made == nullptr) return;
  auto& object = static_cast<ug_plugin&>(*made);
  module_properties properties{};
  object.Dispatch(OVP_GET_PROPERTIES, 0, 0, &properties);
  if (properties.id != nullptr && properties.id[0] != '\0') {
    SetUniqueName(LibraryText(properties.name));
    id_ = LibraryText(properties.id);
    SetSecondName(LibraryText(properties.help));
    library_flags_ |= properties.flags & ~kRefusedLibraryFlags;
  } else {
    std::array<char, kNameBufferSize> buffer{};
    object.Dispatch(OVP_GET_NAME, 0, 0, buffer.data());
    SetUniqueName(LibraryText(buffer.data(), buffer.size()));
    buffer.fill('\0');
    object.Dispatch(OVP_GET_ID, 0, 0, buffer.data());
    id_ = LibraryText(buffer.data(), buffer.size());
  }
  if (GetSecondName().empty()) SetSecondName(id_);
  object.Dispatch(OVP_DESCRIPTION_READ);
  object.DeclarePlugs(PlugDeclarations());
}

std::unique_ptr<ug_base> Module_Info_Plugin::CreateEngineObject() {
  const std::lock_guard lock(g_libraryMutex);
  return CreateEngineObjectLocked();
}

std::unique_ptr<ug_base> Module_Info_Plugin::CreateEngineObjectLocked() {
  if (!IsLoaded() && !LoadLibrary()) return nullptr;
  auto object = std::make_unique<ug_plugin>();
  if (!AttachLocked(*object)) return nullptr;
  object->SetFlags(library_flags_);
  return object;
}

bool Module_Info_Plugin::LoadLibrary() {
  // The path may be in the stored form (the module folder's is).
  handle_.store(dlopen(platform::os::ReadablePath(path_).c_str(), RTLD_NOW | RTLD_LOCAL));
  if (handle_.load() == nullptr) {
    const char* reason = dlerror();
    platform::os::ShowMessage("Can't load OV Plugin(" +
                              std::string(reason != nullptr ? reason : "unknown error") + "). (" +
                              path_ + ").");
  }
  return handle_.load() != nullptr;
}

void Module_Info_Plugin::FreeLibrary() {
  const std::lock_guard lock(g_libraryMutex);
  FreeLibraryLocked();
}

void Module_Info_Plugin::FreeLibraryLocked() {
  if (void* handle = handle_.exchange(nullptr); handle != nullptr) dlclose(handle);
}

bool Module_Info_Plugin::Attach(ug_plugin& object) {
  const std::lock_guard lock(g_libraryMutex);
  return AttachLocked(object);
}

bool Module_Info_Plugin::AttachLocked(ug_plugin& object) {
  auto entry = reinterpret_cast<ovp_main>(dlsym(handle_.load(), "main"));
  if (entry == nullptr) {
    platform::os::ShowMessage("Can't load OV Plugin. (dosn't export 'main()' function). (" +
                              path_ + ").");
    return false;
  }
  Plugin_Wrapper_List2& list = Plugin_Wrapper_List2::Instance();
  object.SetModuleType(this);
  if (list.Add(&object)) {
    plugin_description* record = nullptr;
    try {
      record = entry(&ModuleHostCallback);
    } catch (...) {
      record = nullptr;  // a library's failure is its own: the type just is not there
    }
    if (Accepts(record)) {
      object.SetRecord(record);
      record->host = &object;
      return true;
    }
    list.Remove(&object);
  }
  object.SetModuleType(nullptr);
  return false;
}

bool Module_Info_Plugin::Reload(std::span<const ug_plugin* const> own, const std::function<void()>& stop) {
  // The description is read again under the same lock: an engine object made meanwhile would
  // take the type's flags while they are rewritten.
  const std::lock_guard lock(g_libraryMutex);
  const Plugin_Wrapper_List2& list = Plugin_Wrapper_List2::Instance();
  if (list.HoldsType(this, own)) return false;
  if (stop) stop();
  // Objects the stop left alive keep the library too.
  if (list.HoldsType(this)) return false;
  FreeLibraryLocked();
  ReadDescriptionLocked();
  return true;
}
