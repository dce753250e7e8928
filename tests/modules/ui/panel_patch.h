// A panel module as the plug-in has one: its document half, made by type name in a container of
// a document, and its engine half, made by the document, on the engine test bench.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "slider_patch.h"

namespace panel_test {

template <class Document>
struct PanelPatch {
  explicit PanelPatch(const char* type, engine_test::BenchConfig config = {.sample_rate = 44100.0f})
      : bench(config), document(bench.GetMaster()) {
    container.reset(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
    container->SetDocument(&document);
    std::unique_ptr<CDocOb> made = CDocOb::CreateByName(type);
    panel = dynamic_cast<Document*>(made.get());
    if (panel == nullptr) throw std::logic_error(std::string(type) + " does not make the panel class");
    container->AddObject(std::move(made));
  }

  void Set(const char* plug, const std::string& text) { panel->GetPlug(plug)->SetValueText(text); }
  // Makes the engine half (call once the document is set up).
  template <class Engine>
  Engine& BuildEngine() {
    std::unique_ptr<ug_base> made = panel->CreateEngineObject();
    auto* engine = dynamic_cast<Engine*>(made.get());
    if (engine == nullptr) throw std::logic_error("the panel does not make its engine class");
    bench.GetRoot().AddChild(std::move(made), 0);
    engine->ApplyDocumentValues();
    return *engine;
  }
  // The refresh requests the engine made so far, each run as the window thread runs it.
  void RunRefreshes() {
    std::vector<Refreshable*>& queued = bench.GetApplication().refreshes;
    for (Refreshable* item : queued) {
      item->ClearRefreshQueued();
      item->Refresh();
    }
    queued.clear();
  }

  engine_test::EngineBench bench;
  slider_test::BenchDocument document;
  std::unique_ptr<CContainer> container;
  Document* panel = nullptr;  // owned by the container
};

}  // namespace panel_test
