// The document and application around a panel module in tests: they lead its engine half to
// the engine test bench.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "document/container.h"
#include "document/doc_ob.h"
#include "document/document_services.h"
#include "support/engine_only_application.h"

namespace panel_test {

class BenchDocument : public DocumentServices, public engine_test::EngineOnlyApplication {
 public:
  explicit BenchDocument(OvAudioMaster& master) : EngineOnlyApplication(master) {}
  // DocumentServices
  void SetModifiedFlag(bool value) override { modified = value; }
  void OpenWindow(CDocOb&, int, const std::string&, int) override {}
  ApplicationServices* GetApplication() const override { return const_cast<BenchDocument*>(this); }
  void UpdateAllViews(int, CDocOb*) override {}
  std::string GetIdText() const override { return "Test"; }
  // With idleAtOnce, as the application does on its window thread: the first idle call comes at
  // once (the test makes the later ones).
  void AddIdleObject(CDocOb& object) override {
    if (idleAtOnce) object.OnIdle();
  }

  bool modified = false;
  bool idleAtOnce = false;
};

// The container the panels go in, made by name and placed in the document.
inline std::unique_ptr<CContainer> DocumentContainer(DocumentServices& document) {
  std::unique_ptr<CContainer> container(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
  if (container == nullptr) throw std::logic_error("no \"Container\" type");
  container->SetDocument(&document);
  return container;
}

// A new module of the type in the container, as its document class.
template <class Panel>
Panel& AddDocumentModule(CContainer& container, const char* type) {
  std::unique_ptr<CDocOb> made = CDocOb::CreateByName(type);
  auto* added = dynamic_cast<Panel*>(made.get());
  if (added == nullptr) throw std::logic_error(std::string("\"") + type + "\" makes another document class");
  container.AddObject(std::move(made));
  return *added;
}

}  // namespace panel_test
