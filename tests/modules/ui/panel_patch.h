// A panel module as the plug-in has one: its document half in a container of a bench document,
// its engine half made by the document and run on the engine test bench (44.1 kHz unless said).
#pragma once

#include <bit>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench_document.h"
#include "document/container.h"
#include "document/plug.h"
#include "engine/ov_audio_master.h"
#include "engine/value_stamp.h"
#include "support/engine_bench.h"

namespace panel_test {

template <class Panel>
struct PanelPatch {
  explicit PanelPatch(const char* type, engine_test::BenchConfig config = {.sample_rate = 44100.0f})
      : PanelPatch(type, std::make_unique<engine_test::EngineBench>(config)) {}
  // On a bench of the test's own (with an application of its own, say).
  PanelPatch(const char* type, std::unique_ptr<engine_test::EngineBench> made)
      : bench_owner(std::move(made)), bench(*bench_owner), document(bench.GetMaster()) {
    container = DocumentContainer(document);
    panel = &Add(type);
  }

  // The engine goes first, in the application's order: the panels let go of their engine
  // halves, then the engine dies.
  ~PanelPatch() {
    for (Panel* built : built_) built->ClearEngineObject();
    bench_owner.reset();
  }
  PanelPatch(const PanelPatch&) = delete;
  PanelPatch& operator=(const PanelPatch&) = delete;

  // Another module of the type in the same container.
  Panel& Add(const char* type) { return AddDocumentModule<Panel>(*container, type); }

  // The engine half of the panel, made by it (call once the document is set up).
  template <class Engine>
  Engine& BuildEngine(Panel& of) {
    std::unique_ptr<ug_base> made = of.CreateEngineObject();
    auto* engine = dynamic_cast<Engine*>(made.get());
    if (engine == nullptr) throw std::logic_error("the panel makes another engine class");
    bench.GetRoot().AddChild(std::move(made), 0);
    engine->ApplyDocumentValues();
    built_.push_back(&of);
    return *engine;
  }
  template <class Engine>
  Engine& BuildEngine() {
    return BuildEngine<Engine>(*panel);
  }

  // A panel the test deletes itself: the patch no longer lets it go at the end.
  void Forget(const Panel& gone) { std::erase(built_, &gone); }

  void Set(const char* plug, const std::string& text) { panel->GetPlug(plug)->SetValueText(text); }

  // The refresh requests the engine made so far, each run as the window thread runs it.
  void RunRefreshes() {
    std::vector<Refreshable*>& queued = bench.GetApplication().refreshes;
    for (Refreshable* item : queued) {
      item->ClearRefreshQueued();
      item->Refresh();
    }
    queued.clear();
  }

  // The controller value that a container sends its controls, at time.
  void SendNormalisedAt(ug_base& engine, sample_clock time, float normalised) {
    // As the container relays a controller: stamped as it is sent.
    ug_event* event = bench.GetMaster().NewEvent(time, UET_CONTROLLER, 7, std::bit_cast<int>(normalised));
    event->stamp = NextValueStamp();
    engine.AddEvent(event, true);
  }
  // The program change that a container sends its controls, at time.
  void SendProgramChangeAt(ug_base& engine, sample_clock time, int program) {
    engine.AddEvent(bench.GetMaster().NewEvent(time, UET_PROG_CHANGE, program), true);
  }

  std::unique_ptr<engine_test::EngineBench> bench_owner;
  engine_test::EngineBench& bench;
  BenchDocument document;
  std::unique_ptr<CContainer> container;
  Panel* panel = nullptr;  // owned by the container

 private:
  std::vector<Panel*> built_;
};

}  // namespace panel_test
