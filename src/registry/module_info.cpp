/*
 * Builds a module type's record either with its factories or from a catalogue row, whose factories
 * stay null until ModuleRegistry, a friend, fills them in. IsBuilt weighs the class names from the
 * row against the factories present, while CreateEngineObject calls the engine factory or returns
 * null.
 */
#include "registry/module_info.h"

#include "engine/ug_base.h"
#include "registry/program_strings.h"

Module_Info::Module_Info(std::string unique_name, std::string group_name,
                         std::int32_t name_string_id, std::int32_t group_string_id,
                         DocumentFactory create_document_object,
                         EngineFactory create_engine_object, std::int32_t module_flags,
                         std::int32_t legacy_type_id)
    : create_engine_object_(create_engine_object),
      create_document_object_(create_document_object),
      unique_name_(std::move(unique_name)),
      group_name_(std::move(group_name)),
      name_string_id_(name_string_id),
      group_string_id_(group_string_id),
      module_flags_(module_flags),
      legacy_type_id_(legacy_type_id) {}

Module_Info::Module_Info(const module_catalogue::Row& row)
    : Module_Info(std::string(row.unique_name), {}, row.name_string_id, row.group_string_id,
                  nullptr, nullptr, row.module_flags, row.legacy_type_id) {
  // Assigned in the body because a delegating constructor cannot have member initialisers as well.
  // Both are views, so the row's text must outlive the record.
  document_class_ = row.document_class;
  engine_class_ = row.engine_class;
}

Module_Info::~Module_Info() = default;

std::string Module_Info::GetUniqueName() const { return unique_name_; }

std::unique_ptr<ug_base> Module_Info::CreateEngineObject() {
  return create_engine_object_ != nullptr ? create_engine_object_() : nullptr;
}

std::string Module_Info::GetDisplayName() const {
  return name_string_id_ != 0 ? LoadProgramString(name_string_id_) : unique_name_;
}

bool Module_Info::IsBuilt() const {
  const bool engine_built = engine_class_.empty() || create_engine_object_ != nullptr;
  // CUG passes without a factory, so the VCA row is built once ug_vca is bound, while Slider needs
  // both ug_slider and Ctl_Slider.
  const bool document_built = document_class_.empty() ||
                              document_class_ == module_catalogue::kPlainModuleClass ||
                              create_document_object_ != nullptr;
  return engine_built && document_built;
}
