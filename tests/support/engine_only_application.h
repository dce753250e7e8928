// The application behind document objects in engine tests: engine objects are built for the given
// master, and everything else an application offers does nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/data_file.h"

#include "document/document_services.h"
#include "engine/ov_audio_master.h"

namespace engine_test {

class EngineOnlyApplication : public ApplicationServices {
 public:
  // The master may be a member of the derived class: it is only used after construction.
  explicit EngineOnlyApplication(OvAudioMaster& master) : engine_master_(master) {}

  void ShowHelpPage(const std::string&) override {}
  void AddIdleObject(CDocOb&) override {}
  void RemoveIdleObject(CDocOb&) override {}
  bool IsEngineRunning() const override { return engine_master_.IsRunning(); }
  void RestartEngine() override {}
  void StopSound() override {}
  // No editor: every request is cancelled at once.
  void ChooseFileThen(CDocOb&, bool, const std::string&, const std::string&, std::function<void(const std::string&)>,
                      std::function<void()>) override {}
  std::string MakeFullPath(const std::string& name, const std::string&) const override { return name; }
  std::string MakeChosenPath(const std::string& name, const std::string&) const override { return name; }
  float GetSampleRate() const override { return engine_master_.GetSampleRate(); }
  OvAudioMaster* GetEngineMaster() const override { return &engine_master_; }
  std::unique_ptr<DataFile> OpenDataFile(std::string_view, std::string_view) const override { return nullptr; }
  void QueueMessage(std::string, platform::os::MessageIcon) override {}

 private:
  OvAudioMaster& engine_master_;
};

}  // namespace engine_test
