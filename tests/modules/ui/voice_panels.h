// Panel modules inside voices: the real engine container with a voice-driving gate source and a
// shared sink, and engine halves made by panel documents of a bench document. Everything but
// the engine's audio calls runs on the thread that makes the patch.
#pragma once

#include <memory>

#include "bench_document.h"
#include "document/container.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_container.h"
#include "support/fake_application.h"
#include "support/real_container_setup.h"
#include "support/voice_gate.h"

namespace panel_test {

struct VoicePanels {
  explicit VoicePanels(short polyphony) {
    application.sample_rate = 44100.0f;
    master.SetSubBlockSize(64);
    container = DocumentContainer(document);
    root->SetAudioMaster(&master);
    root->BuildDeclaredPlugs();
    *static_cast<short*>(root->GetPlug(ug_container::kPolyphony)->GetValuePtr()) = polyphony;
    source = &engine_test::AddToContainer<engine_test::GateNoteSource>(*root, master);
    sink = &engine_test::AddToContainer<engine_test::VoiceSink>(*root, master);
  }
  // The engine goes before the panels: its modules give their records back.
  ~VoicePanels() {
    master.SetRunning(false);
    root.reset();
  }
  VoicePanels(const VoicePanels&) = delete;
  VoicePanels& operator=(const VoicePanels&) = delete;

  // A panel module whose engine half the gate drives and the sink takes, per voice.
  template <class Panel>
  Panel& AddVoicePanel(const char* type, const char* input, const char* output) {
    Panel& panel = AddPanel<Panel>(type);
    ug_base& engine = *panel.GetEngineObject();
    ug_base::Connect(*source->GetPlug(0), *engine.GetPlugByName(input));
    ug_base::Connect(*engine.GetPlugByName(output), *sink->GetPlug(0));
    return panel;
  }
  // A panel module with its engine half in the root, unconnected.
  template <class Panel>
  Panel& AddPanel(const char* type) {
    Panel& panel = AddDocumentModule<Panel>(*container, type);
    root->AddChild(panel.CreateEngineObject()).ApplyDocumentValues();
    return panel;
  }

  void Start() { engine_test::StartContainer(*root, master); }

  engine_test::FakeApplication application;
  OvAudioMaster master{application};
  BenchDocument document{master};
  std::unique_ptr<CContainer> container;
  std::unique_ptr<ug_container> root = std::make_unique<ug_container>();
  engine_test::GateNoteSource* source = nullptr;
  engine_test::VoiceSink* sink = nullptr;
};

}  // namespace panel_test
