// The module type of one module library ("ovp"): reads the library's description once, keeps
// its plug declarations, and loads the library again to make engine objects. The library's id
// is the registry key; its name is the type's display name and its help text the second name.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "registry/module_info.h"

class ug_plugin;

class Module_Info_Plugin : public Module_Info {
 public:
  // Reads the description and frees the library again.
  Module_Info_Plugin(std::string full_path, std::string name, std::string group_name,
                     std::int32_t module_flags, std::int32_t legacy_type_id);
  ~Module_Info_Plugin() override;

  // The library's id; empty while no description was read.
  std::string GetUniqueName() const override;
  // A new engine object with a record of its own, or null.
  std::unique_ptr<ug_base> CreateEngineObject() override;

  void ReadDescription();
  // Frees the library and reads the description again; the library stays loaded. While an
  // engine object of the type other than those in own exists (another engine in the process
  // runs it) nothing is stopped or freed, the declarations stay, and the answer is false:
  // freeing would pull the code from under that engine. Otherwise stop ends the engine that own
  // belongs to, and the check, the stop, the free and the new description hold the library lock
  // as one, so that no engine object can be made in between.
  bool Reload(std::span<const ug_plugin* const> own = {}, const std::function<void()>& stop = {});
  // Calls "main" for the object and binds it to its record, holding the library lock as every
  // call of "main" does; false without a message for a record that is refused.
  bool Attach(ug_plugin& object);

  bool IsLoaded() const { return handle_.load() != nullptr; }
  const std::string& GetPath() const { return path_; }
  std::int32_t GetLibraryFlags() const { return library_flags_; }

 private:
  bool LoadLibrary();
  // ReadDescription and CreateEngineObject, with the library lock held by the caller.
  void ReadDescriptionLocked();
  std::unique_ptr<ug_base> CreateEngineObjectLocked();
  void FreeLibrary();
  // FreeLibrary, with the library lock held by the caller.
  void FreeLibraryLocked();
  // Attach, with the library lock held by the caller.
  bool AttachLocked(ug_plugin& object);

  std::string id_;
  std::string path_;
  std::atomic<void*> handle_{nullptr};
  std::int32_t library_flags_ = 0;
};
