// How a module type's classes reach its catalogue row. The unit that defines an engine or
// document class named by the catalogue binds it once, at namespace scope:
//
//   // ug_vca.cpp
//   OV_ENGINE_CLASS(ug_vca);
//   // ctl_env_edit.cpp
//   OV_DOCUMENT_CLASS(Ctl_Env_Edit);
//   // cug.cpp: the plain module, made for every row whose document class is CUG
//   OV_DOCUMENT_CLASS(CUG);
//
// The binding runs while the library loads and gives the factory to every row that names the
// class (one engine class may serve several rows). A class that the catalogue does not name
// does not compile. An engine class must be default-constructible and answer DeclarePlugs with
// no engine present; a document class is constructed with its type's record (Module_Info*).
// The library must keep these units although nothing refers to them (link them whole).
#pragma once

#include <memory>

#include "registry/module_catalogue.h"
#include "registry/module_info.h"

template <class Engine>
std::unique_ptr<ug_base> MakeEngineObject() {
  return std::make_unique<Engine>();
}

// The document object of the type with its feature plugs, as every document factory makes it.
template <class Document>
CDocOb* MakeDocumentObject(Module_Info* type) {
  std::unique_ptr<Document> object(new Document(type));
  object->AddFeaturePlugs();
  return object.release();
}

struct EngineClassBinding {
  EngineClassBinding(std::string_view engine_class, EngineFactory factory);
};

struct DocumentClassBinding {
  DocumentClassBinding(std::string_view document_class, DocumentFactory factory);
};

#define OV_ENGINE_CLASS(engine_class)                                                  \
  static_assert(module_catalogue::NamesEngineClass(#engine_class),                     \
                "no module type of the catalogue has the engine class " #engine_class); \
  [[maybe_unused]] static const EngineClassBinding ov_engine_class_##engine_class {    \
    #engine_class, &MakeEngineObject<engine_class>                                     \
  }

#define OV_DOCUMENT_CLASS(document_class)                                                  \
  static_assert(module_catalogue::NamesDocumentClass(#document_class),                     \
                "no module type of the catalogue has the document class " #document_class); \
  [[maybe_unused]] static const DocumentClassBinding ov_document_class_##document_class {  \
    #document_class, &MakeDocumentObject<document_class>                                   \
  }
