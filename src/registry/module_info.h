// The record of one module type: its names, string ids, flags, legacy number, the factories of
// its engine and document objects, and its plug declarations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interface_object.h"
#include "registry/module_catalogue.h"

class CDocOb;
class Module_Info;
class ug_base;

// Makes a new engine object of the type.
using EngineFactory = std::unique_ptr<ug_base> (*)();
// Makes a new document object of the type, constructed with the type's record, its feature
// plugs added; the caller owns it. MakeDocumentObject<T> in module_class_binding.h is the one
// to use.
using DocumentFactory = CDocOb* (*)(Module_Info* type);

// Bits of the flag word.
namespace module_flags {
inline constexpr std::int32_t kIoModule = 0x4;      // a container's IO module
inline constexpr std::int32_t kNoteSource = 0x20;   // drives voices
inline constexpr std::int32_t kMidiSource = 0x40;   // needs an engine container of its own
inline constexpr std::int32_t kPanelView = 0x80;    // has a visual in the panel view
inline constexpr std::int32_t kStructureView = 0x100;
}  // namespace module_flags

class Module_Info {
 public:
  // A type registered with its factories. A null document factory stands for the plain
  // module; a null engine factory for a type without an engine side.
  Module_Info(std::string unique_name, std::string group_name, std::int32_t name_string_id,
              std::int32_t group_string_id, DocumentFactory create_document_object,
              EngineFactory create_engine_object, std::int32_t module_flags,
              std::int32_t legacy_type_id);
  // A catalogue row, whose factories arrive when its classes are bound.
  explicit Module_Info(const module_catalogue::Row& row);

  Module_Info(const Module_Info&) = delete;
  Module_Info& operator=(const Module_Info&) = delete;
  virtual ~Module_Info();

  // The registry key.
  virtual std::string GetUniqueName() const;
  // Null for a type without an engine side, and for one whose engine class is not built.
  virtual std::unique_ptr<ug_base> CreateEngineObject();

  // The string-table text of the name id (empty when the table lacks it), or the unique name
  // when the id is 0.
  std::string GetDisplayName() const;
  const std::string& GetSecondName() const { return second_name_; }
  const std::string& GetGroupName() const { return group_name_; }
  std::int32_t GetNameStringId() const { return name_string_id_; }
  std::int32_t GetGroupStringId() const { return group_string_id_; }
  std::int32_t GetFlags() const { return module_flags_; }
  std::int32_t GetLegacyTypeId() const { return legacy_type_id_; }
  // Only their descriptive fields are valid: the addresses they hold pointed into an engine
  // object that no longer exists.
  const std::vector<InterfaceObject>& GetPlugDeclarations() const { return plug_declarations_; }

  // Null: the plain module.
  DocumentFactory GetDocumentFactory() const { return create_document_object_; }
  // Whether every class the type needs exists in this build. A type that is not built answers
  // like an unknown one (ModuleRegistry::GetModuleInfo).
  bool IsBuilt() const;

 protected:
  void SetUniqueName(std::string name) { unique_name_ = std::move(name); }
  void SetSecondName(std::string name) { second_name_ = std::move(name); }
  std::vector<InterfaceObject>& PlugDeclarations() { return plug_declarations_; }

 private:
  friend class ModuleRegistry;  // fills the factories of catalogue rows and the declarations

  EngineFactory create_engine_object_ = nullptr;
  DocumentFactory create_document_object_ = nullptr;
  std::string unique_name_;
  std::string second_name_;
  std::string group_name_;
  std::vector<InterfaceObject> plug_declarations_;
  std::int32_t name_string_id_ = 0;
  std::int32_t group_string_id_ = 0;
  std::int32_t module_flags_ = 0;
  std::int32_t legacy_type_id_ = -1;
  // The classes that the catalogue row names; empty for a type registered with its factories.
  std::string_view document_class_;
  std::string_view engine_class_;
};
