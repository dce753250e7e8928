// "Volt Meter": a running mean of "Signal in" over about 1000 samples ("DC"), or of its square
// ("AC RMS"; the panel takes the root), put where the panel reads it two ("Regular") or five
// ("Fast") times a second. It sleeps once the input is constant and the reading settled.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_volt_meter : public ug_base {
 public:
  enum Plug { kSignalIn, kMode, kUpdateRate };
  enum Mode : short { kDc, kAcRms };

  ug_volt_meter();

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_volt_meter>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // Any thread: the reading in sample units (the mean square in "AC RMS"); -1 until the first
  // update.
  float GetDisplay() const { return display_.load(std::memory_order_relaxed); }

 private:
  template <bool kSquares>
  void Average(int offset, int count);
  void StartActiveRoutine();
  void Timer();
  int Period() const;

  std::atomic<float> display_{-1.0f};
  short mode_ = kDc;
  short update_rate_ = 0;
  bool input_static_ = false;
  bool timer_running_ = false;
  float average_ = 0.0f;
  float* in_ = nullptr;
};
