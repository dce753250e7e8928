// The process-wide catalogue of module types, keyed by unique name (case-sensitive, byte order).
// It binds document objects to their types by name or legacy number, creates document and
// engine objects by type name, describes each type, and keeps the file types with their default
// folders and the module files placed in the module folder.
//
// Made by the first Instance() call, which registers every catalogue row (the legacy table
// first); destroyed at unload with every record. Built while the library loads and extended
// while a project is read, maybe by one instance while another looks types up: the table and
// the module files are under a reader-writer lock (never taken by the audio thread). Records
// are never removed before unload, so a record found stays valid.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "registry/module_info.h"

struct FileType {
  std::string extension;  // without the dot; "*" for any
  std::string description;
  std::string default_folder;  // with a trailing backslash
};

class ModuleRegistry {
 public:
  // Makes a module-library record for an "ovp" file: (full path, provisional unique name,
  // group name, flags, legacy number). Installed by the hosting of module libraries.
  using ModuleLibraryFactory = std::unique_ptr<Module_Info> (*)(
      const std::string& full_path, const std::string& name, const std::string& group_name,
      std::int32_t module_flags, std::int32_t legacy_type_id);

  static constexpr std::size_t kFileTypeCount = 10;

  // The process's registry. Separate registries are for tests.
  static ModuleRegistry& Instance();

  // Registers every catalogue row: the legacy table, then the static rows.
  ModuleRegistry();
  ModuleRegistry(const ModuleRegistry&) = delete;
  ModuleRegistry& operator=(const ModuleRegistry&) = delete;
  ~ModuleRegistry();

  // Takes the record in every case. A name that is registered already keeps its first record:
  // the new one is deleted, with a message unless the name is empty. Always true.
  bool RegisterModule(std::unique_ptr<Module_Info> record);

  // The built type of that name, or of "BI" and a legacy number; null for a name no type
  // answers to and for a type whose classes are not built.
  Module_Info* GetModuleInfo(std::string_view name) const;
  // The unique name of the first type in byte order with that legacy number; "" when none.
  std::string FindIdByLegacyNumber(std::int32_t number) const;
  // A new document object of the named type, owned by the caller; null when there is none.
  CDocOb* CreateDocumentObject(std::string_view name) const;

  // Every record, built or not, in byte order of the names.
  std::vector<const Module_Info*> Records() const;
  std::size_t GetTypeCount() const;

  // Gives the factory to every catalogue row that names the class; makes one prototype to take
  // the declarations from. Answers the number of rows bound.
  int BindEngineClass(std::string_view engine_class, EngineFactory factory);
  // As above for a document class; the plain module's class becomes the default factory.
  int BindDocumentClass(std::string_view document_class, DocumentFactory factory);
  void SetModuleLibraryFactory(ModuleLibraryFactory factory) { module_library_factory_ = factory; }

  // Fills the file-type table the first time; every application calls it before asking for
  // file types.
  void InitFileTypes();
  // The first entry with that extension ignoring case; entry 0 when none has it.
  const FileType& GetFileType(std::string_view extension) const;
  // The module folder for "dll" and "ovp" (any case), the program folder for the rest. Both are
  // worked out once, with the registry, so that the audio thread may ask too.
  const std::string& GetDefaultFolder(std::string_view extension) const;

  // Registers one file placed in the module folder: module files ("ov1", "dll") join the list
  // unless listed already (every instance registers its project's libraries),
  // a module library ("ovp") adds its type. The full path is the library's own.
  void AddModuleFile(std::string_view folder, std::string_view file_name,
                     std::string_view full_path);
  std::vector<std::string> GetModuleFiles() const;

 private:
  Module_Info* Find(std::string_view key) const;
  void TakeDeclarations(Module_Info& record);
  void FillFileTypes();

  std::string program_folder_;
  std::string module_folder_;
  mutable std::shared_mutex types_mutex_;  // guards types_by_name_ and module_files_
  std::vector<std::string> module_files_;
  std::array<FileType, kFileTypeCount> file_types_;
  std::once_flag file_types_filled_;
  std::map<std::string, std::unique_ptr<Module_Info>, std::less<>> types_by_name_;
  DocumentFactory plain_module_factory_ = nullptr;
  ModuleLibraryFactory module_library_factory_ = nullptr;
};
