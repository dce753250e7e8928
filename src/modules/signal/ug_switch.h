// "Switch (1->Many)" (and the retired "Z-Filter obsolete"): sends its input to the output that
// "Choice" picks. An output that loses the selection carries zeros for one sub-block, then
// holds 0 V as a static signal.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_switch : public ug_base {
 public:
  enum Plug { kChoice, kInput, kFirstOutput };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_switch>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  void Wake(sample_clock time) override;

 private:
  void Select();
  // Zeros over the span on every output still counting down; true while one still is.
  bool ClearOutputs(int offset, int count);
  void CopyRoutine(int offset, int count);
  void CopyAndClearRoutine(int offset, int count);
  void CopyClearAndSleepRoutine(int offset, int count);
  int OutputCount() const { return static_cast<int>(clear_countdowns_.size()); }

  short choice_ = 0;
  float* in_ = nullptr;
  float* selected_buffer_ = nullptr;
  int selected_ = -1;  // routed output, -1 before the first selection
  state_type input_state_ = ST_STOP;
  // Per output: samples of zeros still to write; -1 marks the selected output while the input runs.
  std::vector<int> clear_countdowns_;
};
