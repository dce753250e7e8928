// "OS Command": each rise of "Trigger in" above 3.33 V (after a fall below 1.67 V) starts the
// "Command" text as a process in the program's folder. The audio thread only hands the text to
// the process launcher; a rise while the last start still waits merges with it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "modules/signal/ug_generic_1_1.h"
#include "platform/os/process.h"

class ug_system_command : public ug_generic_1_1 {
 public:
  enum Plug { kTriggerIn, kCommand };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_system_command>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  // Walks the trigger and evaluates it where a sample leaves the current logic state.
  void Process(int offset, int count) override;

 private:
  void Evaluate(float trigger);
  void RestartTowardSleep();

  bool high_ = false;
  state_type trigger_state_ = ST_STOP;
  std::string command_;
  std::unique_ptr<platform::os::CommandRequest> request_;
};
