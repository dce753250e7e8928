// The engine half of "Patch Parameter - Level Out": measures "Signal in" with one of six
// responses and publishes the level (engine units) every period of "Update Rate", for the
// document half to read at its refresh. Once the input has stopped streaming and the level has
// settled, the timer stops and the module sleeps until the input changes again.
//
// A sample that is not finite restarts the follower and the mean square at 0; it is never
// published.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_param_float_out : public ug_base {
 public:
  enum Plug { kSignalIn, kMidiIn, kMidiOut, kResponse, kUpdateRate };
  enum Response { kVu, kPpm, kPeak, kHeadRoom, kDcFast, kDcAverage };

  ug_param_float_out();

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_param_float_out>(); }
  // Wakes first; a new response or rate takes effect, and it or an input that changes restarts
  // the timer.
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  // The first report comes at once and always publishes.
  void Open() override;
  void HandleProgramChange(int, int) override {}

  // Any thread: the level last published.
  float GetLevel() const { return level_.load(std::memory_order_relaxed); }
  // Samples between two reports.
  int GetPeriod() const { return period_; }

 private:
  using Routine = void (ug_param_float_out::*)(int, int);

  void SetupResponse();
  void SetPeriod();
  void ReportLevel();
  void ProcessMeanSquare(int offset, int count);
  void ProcessPeak(int offset, int count);
  void ProcessAverage(int offset, int count);
  // Four samples a pass while four remain, then the rest; step(x) takes one sample.
  template <class Step>
  void Follow(int offset, int count, Step step);
  // After a span that brought a sample that is not finite: both start again at 0.
  void KeepFinite();

  std::atomic<float> level_{0.0f};
  short response_ = kPeak;
  float* in_ = nullptr;
  bool settled_ = false;
  bool timer_running_ = false;
  Routine routine_ = nullptr;
  int period_ = 1;
  float attack_ = 0.0f;
  float release_ = 0.0f;
  float follower_ = 0.0f;
  short update_rate_ = 0;
  float mean_square_ = 0.0f;
  float mean_square_coefficient_ = 0.0f;
};
