// The SoundFont panels as a project has them: document halves in a container of a document whose
// application opens the test's data files, and their engine halves made by them on the real
// engine container (64-sample blocks, 44.1 kHz).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/container.h"
#include "document/plug.h"
#include "engine/container_fixture.h"
#include "modules/files/ctl_soundfont_base.h"
#include "modules/ui/bench_document.h"
#include "support/sf2_writer.h"

namespace files_test {

class DataFileDocument : public panel_test::BenchDocument {
 public:
  using BenchDocument::BenchDocument;
  // A name without extension gets the one asked for.
  std::unique_ptr<DataFile> OpenDataFile(std::string_view name, std::string_view extension) const override {
    std::string file(name);
    if (file.find('.') == std::string::npos) file += '.' + std::string(extension);
    opened.push_back(file);
    const auto found = data_files.find(file);
    return found != data_files.end() ? MakeMemoryFile(found->second, file) : nullptr;
  }
  // Held, to be answered by the test.
  void ChooseFileThen(CDocOb&, bool open, const std::string& extension, const std::string& startName,
                      std::function<void(const std::string&)> onChosen, std::function<void()>) override {
    chooser = {open, extension, startName, std::move(onChosen)};
  }
  void QueueMessage(std::string text, platform::os::MessageIcon icon) override {
    messages.push_back(std::move(text));
    icons.push_back(icon);
  }

  struct ChooserRequest {
    bool open = false;
    std::string extension, start_name;
    std::function<void(const std::string&)> on_chosen;
  };
  std::map<std::string, Bytes> data_files;  // by file name
  ChooserRequest chooser;  // the last one
  mutable std::vector<std::string> opened;
  std::vector<std::string> messages;
  std::vector<platform::os::MessageIcon> icons;
};

class SoundFontPanels : public engine_test::ContainerFixture {
 protected:
  SoundFontPanels() {
    app.sample_rate = 44100.0f;
    container = panel_test::DocumentContainer(document);
  }
  // The engine goes first: its modules hold the panels' banks.
  ~SoundFontPanels() override { root.reset(); }

  template <class Panel = Ctl_Soundfont_base>
  Panel& AddPanel(const char* type) {
    return panel_test::AddDocumentModule<Panel>(*container, type);
  }
  // The panel's engine object in the root container (finish the build before running).
  template <class Engine>
  Engine& BuildEngine(Ctl_Soundfont_base& panel) {
    std::unique_ptr<ug_base> made = panel.CreateEngineObject();
    auto* engine = dynamic_cast<Engine*>(made.get());
    if (engine == nullptr) throw std::logic_error("the panel makes another engine class");
    root->AddChild(std::move(made));
    engine->ApplyDocumentValues();
    return *engine;
  }
  // What the engine asked to refresh, run as the window thread runs it.
  void RunRefreshes() {
    std::vector<Refreshable*> queued = std::exchange(app.refreshes, {});
    for (Refreshable* item : queued) {
      item->ClearRefreshQueued();
      item->Refresh();
    }
  }
  static std::string Text(const Ctl_Soundfont_base& panel) { return panel.GetValueText(); }
  static std::string List(const Ctl_Soundfont_base& panel, const char* plug) {
    return panel.GetPlug(plug)->GetEnumList();
  }
  static std::string PlugValue(const Ctl_Soundfont_base& panel, const char* plug) {
    return panel.GetPlug(plug)->GetValue();
  }

  DataFileDocument document{master};
  std::unique_ptr<CContainer> container;
};

// The map of a bare file name: every channel on bank 0, program 0, on; channel 10 on bank 128.
inline std::string DefaultMap() {
  std::string map;
  for (int channel = 0; channel < 16; ++channel) map += channel == 9 ? ",128   0 1" : ",  0   0 1";
  return map + ",";
}

}  // namespace files_test
