// "Monostable": a pulse of "Pulse Length" (10 V = 1 s) at 5 V on each rising logic edge of its
// input; an edge during a pulse does not retrigger it.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_monostable : public ug_base {
 public:
  enum Plug { kSignalIn, kPulseLength, kSignalOut };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_monostable>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

 private:
  void PulseRoutine(int offset, int count);
  // The input's logic level at the module's clock; a rise starts a pulse when none runs.
  void Trigger();
  void EndPulse();
  // Both restart the routine and announce the output's new level at the module's clock.
  void OutputChanged();

  float* in_ = nullptr;
  float* pulse_length_ = nullptr;
  float* out_ = nullptr;
  // No pulse: the largest clock, so that it sets no limit to a scan.
  static constexpr sample_clock kNoPulse = ~sample_clock{0};
  sample_clock pulse_end_ = kNoPulse;
  bool input_high_ = false;
  float output_level_ = 0.0f;
  state_type input_state_ = ST_STOP;
};
