// "LED Indicator" (also the retired "obs1") and "Peak Meter": measure "Signal in" on the audio
// thread and, six times a second, put a display level (percent) where the panel reads it. They
// sleep once the input is constant and the display is up to date.
//
// LED: 100 for a period in which the input rose above "Threshold" at least once, else 0.
// Peak meter: the period's highest sample, in decibels (5 V reads 90) or linear (10 V reads 100);
// the display rises at once and falls by at most 20 a period.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_led : public ug_base {
 public:
  enum Plug { kSignalIn, kThreshold };
  enum Response : short { kDecibel, kLinear };

  ug_led() : ug_led(kLed) {}

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_led>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // Any thread: the display level in percent; -1 until the first update.
  float GetDisplay() const { return display_.load(std::memory_order_relaxed); }

 protected:
  enum Kind { kLed, kPeakMeter };
  explicit ug_led(Kind kind);

  // "Signal in" and the two MIDI plugs the panel never uses, around the kind's own plugs.
  void DeclareSignalIn(std::vector<InterfaceObject>& declarations);
  void DeclareMidiPlugs(std::vector<InterfaceObject>& declarations);

  short response_ = kDecibel;

 private:
  // "Signal in" or the second plug streams.
  bool InputsStream() const;
  void StartActiveRoutine();
  void LedScan(int offset, int count);
  void PeakScan(int offset, int count);
  void Timer();
  void LedTimer();
  void PeakTimer();
  void ScheduleTimer();  // the next timer call, a period on
  void StopTimer();
  void Show(float level);

  std::atomic<float> display_{-1.0f};
  Kind kind_;
  float* in_ = nullptr;
  float* threshold_ = nullptr;
  bool input_static_ = false;
  bool timer_running_ = false;
  float measured_ = 0.0f;  // the LED's lit level, or the running peak
  int period_ = 1;
  int unused_ = 0;  // "Appearance"
};

class ug_peak_meter : public ug_led {
 public:
  ug_peak_meter() : ug_led(kPeakMeter) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_peak_meter>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
};
