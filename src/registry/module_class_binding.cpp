/*
 * Turns the construction of a namespace-scope object into a registry call, so a class's name and
 * factory are bound during static initialisation.
 */
#include "registry/module_class_binding.h"

#include "registry/module_registry.h"

EngineClassBinding::EngineClassBinding(std::string_view engine_class, EngineFactory factory) {
  ModuleRegistry::Instance().BindEngineClass(engine_class, factory);
}

DocumentClassBinding::DocumentClassBinding(std::string_view document_class,
                                           DocumentFactory factory) {
  ModuleRegistry::Instance().BindDocumentClass(document_class, factory);
}
