// Stand-ins for what the engine's users provide (application, document module, container) and
// small module types, for building engines by hand in tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/connector.h"
#include "engine/engine_application.h"
#include "engine/engine_container.h"
#include "engine/module_document.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"
#include "engine/uplug.h"

namespace engine_test {

class FakeApplication : public EngineApplication {
 public:
  void QueueMessage(std::string text) override { messages.push_back(std::move(text)); }
  void QueueRefresh(Refreshable& item) override { refreshes.push_back(&item); }
  void OnHostParametersDirty() override { ++host_parameter_calls; }
  const HostTimeInfo* GetHostTimeInfo(std::int32_t filter) override {
    asked_filter = filter;
    return has_time_info ? &time_info : nullptr;
  }
  float GetSampleRate() const override { return sample_rate; }
  std::intptr_t CallHost(std::int32_t opcode, std::int32_t, std::intptr_t, void*, float) override {
    return opcode * 10;
  }

  std::vector<std::string> messages;
  std::vector<Refreshable*> refreshes;
  int host_parameter_calls = 0;
  bool has_time_info = false;
  HostTimeInfo time_info;
  std::int32_t asked_filter = 0;
  float sample_rate = 48000.0f;
};

class FakeDocument : public ModuleDocument {
 public:
  FakeDocument(std::string name, OvAudioMaster* master) : name_(std::move(name)), master_(master) {}
  std::string GetName() const override { return name_; }
  OvAudioMaster* GetEngineMaster() const override { return master_; }
  int GetPlugCount() const override { return static_cast<int>(plugs.size()); }
  DocumentPlugView GetPlugView(int position) const override { return plugs[static_cast<std::size_t>(position)]; }
  ug_base* GetEngineObject() const override { return engine_object; }
  void Refresh() override {}

  std::vector<DocumentPlugView> plugs;
  ug_base* engine_object = nullptr;

 private:
  std::string name_;
  OvAudioMaster* master_;
};

// A connection as the container makes one between single sources and inputs.
void ConnectDirect(UPlug& source, UPlug& destination);

// The IO module of a container: holds the fixed values of its children.
class IoModule : public ug_base {
 public:
  IoModule() { SetFlags(ug_flags::kIoModule | ug_flags::kVoiceBarrier); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<IoModule>(); }
};

// A root container: owns its children, opens them in sort order and leaves the run list.
class TestContainer : public ug_base, public EngineContainer {
 public:
  TestContainer();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<TestContainer>(); }
  void Open() override;
  ug_base& GetIOModule() override;
  void Connect(UPlug& source, UPlug& destination) override { ConnectDirect(source, destination); }

  // Gives the module the container's master, builds its declared plugs and buffers.
  template <class Module, class... Args>
  Module& Add(int sort_order, Args&&... args) {
    auto module = std::make_unique<Module>(std::forward<Args>(args)...);
    Module& added = *module;
    AddChild(std::move(module), sort_order);
    added.BuildDeclaredPlugs();
    added.CreateBuffers();
    return added;
  }
  void AddChild(std::unique_ptr<ug_base> module, int sort_order);

 private:
  std::vector<std::unique_ptr<ug_base>> children_;
  IoModule* io_module_ = nullptr;
};

// An audio output of a constant value: sends ST_STATIC, fills one sub-block and sleeps.
// UI code 2 sets a new value (value / 1000).
class ConstantSource : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ConstantSource>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandleUiNotify(int code, int value) override;
  void SetValue(float value);

  float value = 0.0f;
  float* out = nullptr;

 private:
  void Fill(int offset, int count);
};

// An audio output that changes every sample (the engine clock as a small ramp).
class StreamingSource : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<StreamingSource>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;

  float* out = nullptr;

 private:
  void Stream(int offset, int count);
};

// Copies its audio input to its output. A streaming input is copied every sample; a static one
// is held for one full sub-block, after which the module sleeps.
class Follower : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Follower>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  float* in = nullptr;
  float* out = nullptr;
  std::vector<state_type> states_seen;

 private:
  void Copy(int offset, int count);
  void Hold(int offset, int count);
};

// Records its routine calls and the events it handles.
class Recorder : public ug_base {
 public:
  struct Call {
    int offset;
    int count;
    bool operator==(const Call&) const = default;
  };
  struct Handled {
    sample_clock clock;
    int type;
    int param1;
    bool operator==(const Handled&) const = default;
  };

  Recorder();
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Recorder>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void HandleEvent(ug_event& event) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  void HandleUiNotify(int code, int value) override;
  // Stamps an event of the given type at the time and queues it.
  void Queue(sample_clock time, int type, int param1 = 0, bool wake = true);
  void GoToSleepRoutine() { SetProcessRoutine(&ug_base::SleepRoutine); }
  void Tick() { ++ticks; }

  std::vector<Call> calls;
  std::vector<Handled> handled;
  std::vector<std::pair<int, int>> ui_notifications;
  std::vector<state_type> states_in_handler;  // the input plug's state inside HandlePlugState
  std::vector<std::string> texts_in_handler;
  int ticks = 0;

  // Variables bound to the declared plugs.
  std::string text_in;
  float float_in = 0.0f;
  short enum_in = 0;
  double double_in = 0.0;
  bool bool_in = false;
  float* audio_in = nullptr;

 private:
  void Record(int offset, int count) { calls.push_back({offset, count}); }
};

// Plug indexes of Recorder's declarations.
enum RecorderPlug { kRecAudioIn, kRecText, kRecFloat, kRecEnum, kRecDouble, kRecBool, kRecAudioOut };

// A value output of each plain type, for sending values to Recorder.
class ValueSource : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ValueSource>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;

  std::string text;
  float float_value = 0.0f;
  short enum_value = 0;
  double double_value = 0.0;
  bool bool_value = false;
};
enum ValueSourcePlug { kSrcText, kSrcFloat, kSrcEnum, kSrcDouble, kSrcBool };

}  // namespace engine_test
