/*
 * Keeps one table of module types that owns each record under its unique name. The constructor
 * fills it from the catalogue rows through RegisterModule, and the Bind calls then give factories
 * to the rows that name a class. Lookups run from Find through GetModuleInfo to
 * CreateDocumentObject. Find, GetTypeCount and FindIdByLegacyNumber take the lock themselves, and
 * it is not recursive, so code that holds it must not call them. The Bind calls walk the table
 * without the lock and so belong to the time before other threads use it.
 */
#include "registry/module_registry.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "engine/ug_base.h"
#include "platform/os/messages.h"
#include "platform/os/numbers.h"
#include "platform/os/paths.h"
#include "base/utility.h"
#include "registry/clipboard_file.h"
#include "registry/library_folders.h"

namespace {

constexpr std::int32_t kModuleLibraryFlags = module_flags::kStructureView;

}  // namespace

ModuleRegistry& ModuleRegistry::Instance() {
  // Statics die in the reverse order of their making: the clipboard, made first, outlives the
  // registry at unload.
  ClipboardFile::Instance();
  static ModuleRegistry registry;
  return registry;
}

ModuleRegistry::ModuleRegistry() : program_folder_(ProgramFolder()), module_folder_(ModuleFolder()) {
  for (const module_catalogue::Row& row : module_catalogue::kLegacyRows) {
    RegisterModule(std::make_unique<Module_Info>(row));
  }
  // The order decides a name clash: RegisterModule keeps the first record, so a legacy row wins
  // over a static row of the same name.
  for (const module_catalogue::Row& row : module_catalogue::kStaticRows) {
    RegisterModule(std::make_unique<Module_Info>(row));
  }
}

ModuleRegistry::~ModuleRegistry() = default;

bool ModuleRegistry::RegisterModule(std::unique_ptr<Module_Info> record) {
  const std::string name = record->GetUniqueName();
  Module_Info* added = nullptr;
  {
    const std::unique_lock lock(types_mutex_);
    // Given the key alone, this adds an empty pointer, and the record is moved in only after a
    // real insertion. On a duplicate the record stays in the parameter and is deleted when the
    // call ends.
    const auto [entry, inserted] = types_by_name_.try_emplace(name);
    if (inserted) {
      entry->second = std::move(record);
      added = entry->second.get();
    }
  }
  // Outside the lock: a prototype may look types up.
  if (added != nullptr) {
    // The pointer is still good without the lock: the map owns the record through a unique_ptr, so
    // later insertions do not move it.
    TakeDeclarations(*added);
  } else if (!name.empty()) {
    platform::os::ShowMessage("RegisterModule Error. Module found twice. " + name);
  }
  return true;
}

// The prototype lives only for the length of the if statement. A record that makes no engine
// object keeps its declarations as they are.
void ModuleRegistry::TakeDeclarations(Module_Info& record) {
  // The document side needs the declarations while no engine exists, so a prototype engine
  // object is asked for them once.
  if (const std::unique_ptr<ug_base> prototype = record.CreateEngineObject()) {
    prototype->DeclarePlugs(record.plug_declarations_);
  }
}

Module_Info* ModuleRegistry::Find(std::string_view key) const {
  const std::shared_lock lock(types_mutex_);
  // The map's std::less<> compares a string_view with the keys directly, so no temporary string is
  // made for a lookup.
  const auto entry = types_by_name_.find(key);
  return entry != types_by_name_.end() ? entry->second.get() : nullptr;
}

Module_Info* ModuleRegistry::GetModuleInfo(std::string_view name) const {
  // The exact name is tried first, so a type whose own name begins with "BI" is not taken for a
  // number. Otherwise "BI12" is parsed to 12, the number is turned into a unique name, and that
  // name is looked up. Each step takes and releases the lock by itself.
  Module_Info* record = Find(name);
  if (record == nullptr && name.starts_with("BI")) {
    // A number that no type holds gives "", the plain type registered under the empty name.
    record = Find(FindIdByLegacyNumber(platform::os::ParseInt(name.substr(2), 10)));
  }
  return record != nullptr && record->IsBuilt() ? record : nullptr;
}

std::string ModuleRegistry::FindIdByLegacyNumber(std::int32_t number) const {
  const std::shared_lock lock(types_mutex_);
  // Map order makes the answer for a shared number independent of the order of registration.
  for (const auto& [key, record] : types_by_name_) {
    if (record->GetLegacyTypeId() == number) return record->GetUniqueName();
  }
  return {};
}

CDocOb* ModuleRegistry::CreateDocumentObject(std::string_view name) const {
  Module_Info* record = GetModuleInfo(name);
  if (record == nullptr) return nullptr;
  // A type's own factory comes before the plain one. Until either is bound the result is null,
  // even for a known type.
  const DocumentFactory factory = record->GetDocumentFactory() != nullptr
                                      ? record->GetDocumentFactory()
                                      : plain_module_factory_;
  return factory != nullptr ? factory(record) : nullptr;
}

std::vector<const Module_Info*> ModuleRegistry::Records() const {
  // The pointers are copied under the lock, so the caller can walk them without it while other
  // types are added.
  const std::shared_lock lock(types_mutex_);
  std::vector<const Module_Info*> records;
  records.reserve(types_by_name_.size());
  for (const auto& [key, record] : types_by_name_) records.push_back(record.get());
  return records;
}

int ModuleRegistry::BindEngineClass(std::string_view engine_class, EngineFactory factory) {
  if (engine_class.empty()) return 0;  // the rows without an engine side
  int bound = 0;
  // Several rows may name the same class, so the loop goes on after a match.
  for (const auto& [key, record] : types_by_name_) {
    // A row that has its factory keeps it, so a class bound twice does not declare twice.
    if (record->engine_class_ != engine_class || record->create_engine_object_ != nullptr) continue;
    // The factory goes in before TakeDeclarations, which makes its prototype through the record.
    record->create_engine_object_ = factory;
    TakeDeclarations(*record);
    ++bound;
  }
  return bound;
}

int ModuleRegistry::BindDocumentClass(std::string_view document_class, DocumentFactory factory) {
  if (document_class.empty()) return 0;  // the types registered with their factories
  const bool plain = document_class == module_catalogue::kPlainModuleClass;
  if (plain) plain_module_factory_ = factory;
  int bound = 0;
  for (const auto& [key, record] : types_by_name_) {
    if (record->document_class_ != document_class) continue;
    // Rows of the plain class are only counted: their own factory stays as it is and
    // CreateDocumentObject falls back on the shared one. Binding the plain class again replaces
    // that factory, while other rows keep their first.
    if (!plain) {
      if (record->create_document_object_ != nullptr) continue;
      record->create_document_object_ = factory;
    }
    ++bound;
  }
  return bound;
}

void ModuleRegistry::InitFileTypes() {
  // Every instance's application asks, maybe on different host threads at once: fill it once.
  std::call_once(file_types_filled_, [this] { FillFileTypes(); });
}

void ModuleRegistry::FillFileTypes() {
  // GetFileType takes the first match, so the order counts: "*" finds "default" in row 0 and never
  // the last row, and row 0 also answers for unknown extensions.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, kFileTypeCount>
      kTable{{{"*", "default"},
              {"wav", "Wave Files"},
              {"ov1", "Orvanta Files"},
              {"mid", "MIDI Files"},
              {"sf2", "SoundFont Files"},
              {"dll", "Plugin"},
              {"fxb", "VST Bank"},
              {"fxp", "VST Inst"},
              {"bmp", "Image Files"},
              {"*", "Embeddable Files"}}};
  for (std::size_t i = 0; i < kFileTypeCount; ++i) {
    FileType& type = file_types_[i];
    type.extension = kTable[i].first;
    type.description = kTable[i].second;
    type.default_folder = GetDefaultFolder(type.extension);
  }
}

const FileType& ModuleRegistry::GetFileType(std::string_view extension) const {
  for (const FileType& type : file_types_) {
    if (platform::os::EqualsIgnoringCase(type.extension, extension)) return type;
  }
  return file_types_[0];
}

const std::string& ModuleRegistry::GetDefaultFolder(std::string_view extension) const {
  const bool module_file = platform::os::EqualsIgnoringCase(extension, "dll") ||
                           platform::os::EqualsIgnoringCase(extension, "ovp");
  return module_file ? module_folder_ : program_folder_;
}

std::size_t ModuleRegistry::GetTypeCount() const {
  const std::shared_lock lock(types_mutex_);
  return types_by_name_.size();
}

std::vector<std::string> ModuleRegistry::GetModuleFiles() const {
  const std::shared_lock lock(types_mutex_);
  // The result is a copy, made while the lock is held, so the caller may read it while another
  // instance adds files.
  return module_files_;
}

void ModuleRegistry::AddModuleFile(std::string_view folder, std::string_view file_name,
                                   std::string_view full_path) {
  const std::string extension = GetFileExtension(file_name);
  if (extension == "ov1" || extension == "dll") {
    // The list holds the folder joined with the file name; the full path is used only for module
    // libraries. The same string is what the search below compares to drop repeats.
    std::string path = std::string(folder) + '\\' + std::string(file_name);
    const std::unique_lock lock(types_mutex_);
    if (std::find(module_files_.begin(), module_files_.end(), path) == module_files_.end()) {
      module_files_.push_back(std::move(path));
    }
  } else if (extension == "ovp" && module_library_factory_ != nullptr) {
    // The library is loaded and described outside the lock.
    std::unique_ptr<Module_Info> record = module_library_factory_(
        std::string(full_path), RemoveFileExtension(file_name),
        std::string(folder), kModuleLibraryFlags, static_cast<std::int32_t>(GetTypeCount()));
    if (record == nullptr) return;
    // The number passed to the factory was the type count at that moment, for example 40 with 40
    // types registered. GetTypeCount locks for itself, so it has to run before the lock below is
    // taken.
    const std::string name = record->GetUniqueName();
    // A library that cannot be loaded answers the empty name, which is taken: it adds no type.
    const std::unique_lock lock(types_mutex_);
    // If the name is taken the record is not moved and is dropped without a message, unlike in
    // RegisterModule. Being declared before the lock, it is destroyed after the lock is released.
    types_by_name_.try_emplace(name, std::move(record));
  }
}
