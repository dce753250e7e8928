// "Switch (Many->1)": sends the input that "Choice" picks to its output; the other inputs
// wake nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

// Routes one of a variable number of audio inputs to a single output and sleeps once the chosen
// input rests.
class ug_switch2 : public ug_base {
 public:
  // Inputs come last, so input n is plug kFirstInput + n.
  enum Plug { kChoice, kOutput, kFirstInput };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_switch2>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

 private:
  void Select();
  void ChooseRoutine();
  void CopyRoutine(int offset, int count);
  void CopyAndSleepRoutine(int offset, int count);
  int InputCount() const { return static_cast<int>(input_states_.size()); }

  short choice_ = 0;
  float* out_ = nullptr;
  const float* selected_buffer_ = nullptr;
  int selected_ = 0;
  // Last reported state per input; its size is the input count, zero until Open.
  std::vector<state_type> input_states_;
};
