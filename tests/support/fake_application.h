// Stand-ins for what the engine's users provide: the application (and host) behind an engine,
// and a document module for engine modules whose plugs come from the document.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/data_file.h"
#include "engine/engine_application.h"
#include "engine/module_document.h"

class OvAudioMaster;
class ug_base;

namespace engine_test {

// Records what the engine asks of its application. Its lookup tables are its own, as a real
// application's are.
class FakeApplication : public EngineApplication {
 public:
  virtual ~FakeApplication() = default;  // tests derive their own
  void QueueMessage(std::string text, platform::os::MessageIcon) override { messages.push_back(std::move(text)); }
  void QueueRefresh(Refreshable& item) override { refreshes.push_back(&item); }
  void OnHostParametersDirty() override { ++host_parameter_calls; }
  const HostTimeInfo* GetHostTimeInfo(std::int32_t filter) override {
    asked_filter = filter;
    return has_time_info ? &time_info : nullptr;
  }
  float GetSampleRate() const override { return sample_rate; }
  bool IdleCallsCome() const override { return idle_calls_come.load(); }
  std::intptr_t CallHost(std::int32_t opcode, std::int32_t, std::intptr_t, void*, float) override {
    return opcode * 10;
  }
  // Names are taken as they are, with the extension added; no file is found.
  std::string MakeFullPath(const std::string& name, const std::string& extension) const override {
    const std::size_t slash = name.find_last_of("/\\");
    const bool has_extension = name.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
    return has_extension ? name : name + '.' + extension;
  }
  std::unique_ptr<DataFile> OpenDataFile(std::string_view, std::string_view) const override { return nullptr; }
  // The name and the extension in the folder below.
  void CopyFullPath(std::string_view name, std::string_view extension, std::span<char> buffer) const override {
    if (buffer.empty()) return;
    const std::string path = std::string(kFolder) + std::string(name) + '.' + std::string(extension);
    const std::size_t length = std::min(path.size(), buffer.size() - 1);
    std::copy_n(path.data(), length, buffer.data());
    buffer[length] = '\0';
  }
  static constexpr const char* kFolder = "files\\";

  std::vector<std::string> messages;
  std::vector<Refreshable*> refreshes;
  int host_parameter_calls = 0;
  bool has_time_info = false;
  HostTimeInfo time_info;
  std::int32_t asked_filter = 0;
  float sample_rate = 48000.0f;
  std::atomic<bool> idle_calls_come{true};
};

// A document module with the plugs the test gives it.
class FakeDocument : public ModuleDocument {
 public:
  FakeDocument(std::string name, OvAudioMaster* master) : name_(std::move(name)), master_(master) {}
  std::string GetName() const override { return name_; }
  OvAudioMaster* GetEngineMaster() const override { return master_; }
  int GetPlugCount() const override { return static_cast<int>(plugs.size()); }
  DocumentPlugView GetPlugView(int position) const override { return plugs[static_cast<std::size_t>(position)]; }
  ug_base* GetEngineObject() const override { return engine_object; }
  std::vector<int> GetListValues(int position) const override {
    const auto index = static_cast<std::size_t>(position);
    return index < lists.size() ? lists[index] : std::vector<int>{};
  }
  void Refresh() override { ++refresh_count; }

  std::vector<DocumentPlugView> plugs;
  std::vector<std::vector<int>> lists;  // by plug position
  ug_base* engine_object = nullptr;
  int refresh_count = 0;

 private:
  std::string name_;
  OvAudioMaster* master_;
};

}  // namespace engine_test
