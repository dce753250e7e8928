// Small module types for building engines by hand in tests; the application, document and
// container stand-ins are the bench's (tests/support).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"
#include "engine/uplug.h"
#include "support/fake_application.h"
#include "support/test_container.h"

namespace engine_test {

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
  enum Plug { kIn, kOut };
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
