/*
 * Scans the input into measured_, while a timer that schedules its own successor turns that value
 * into the displayed level and publishes it. The kind given at construction decides which scan and
 * which timer body run. HandlePlugState sets the scan going again when an input changes, along
 * with the timer if it had stopped, and StopTimer puts the module to sleep.
 */
#include "modules/signal/ug_led.h"

#include <algorithm>
#include <cmath>

#include "engine/connector.h"
#include "engine/midi_buffers.h"
#include "engine/ov_audio_master.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_led);

namespace {

constexpr int kUpdatesPerSecond = 6;
constexpr float kLit = 100.0f;
constexpr float kLowestLevel = -100.0f;
constexpr float kLargestFall = -20.0f;

// Decibel: 22.5 x log10(2 x peak) + 90, at least -100; linear: percent of 10 V.
float PeakLevel(float peak, short response) {
  if (response == ug_led::kLinear) return peak * 100.0f;
  // The 1e-12 floor keeps the logarithm off zero and negative peaks: a peak of 0 gives -270 + 90 =
  // -180, which the next line raises to -100, while 1.0 gives about 6.8 + 90 = 96.8.
  const float level = std::log10(std::max(2.0f * peak, 1e-12f)) * 10.0f * 2.25f + 90.0f;
  return std::max(level, kLowestLevel);
}

}  // namespace

ug_led::ug_led(Kind kind) : kind_(kind) {
  SetFlags(GetFlags() | ug_flags::kDisplayOnly | ug_flags::kVoiceBarrier);
}

void ug_led::DeclareSignalIn(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal in", DR_IN, PT_AUDIO, "0", "", 0x200, "Input signal", &in_);
}

void ug_led::DeclareMidiPlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&NullMidiInput(), "MIDI In", DR_IN, PT_MIDI, "0", "", 0x100, "");
  declarations.emplace_back(&NullMidiOutput(), "MIDI Out", DR_OUT, PT_MIDI, "", "", 0x100, "");
}

void ug_led::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareSignalIn(declarations);
  declarations.emplace_back(nullptr, "Threshold", DR_IN, PT_AUDIO, "3.333", "100, 0, 10, 0", 0x200,
                            "Voltage where light switches on", &threshold_);
  declarations.emplace_back(&unused_, "Appearance", DR_PARAMETER, PT_ENUM, "0", "LED", 0, "Not currently Used");
  DeclareMidiPlugs(declarations);
}

void ug_led::Open() {
  ug_base::Open();
  // At 44100 Hz this is 7350 samples; the lower bound of 1 rules out a period of zero.
  period_ = std::max(1, static_cast<int>(GetAudioMaster()->GetSampleRate()) / kUpdatesPerSecond);
  StartActiveRoutine();
  display_.store(-1.0f, std::memory_order_relaxed);
  timer_running_ = true;
  ScheduleCall(GetSampleClock(), &ug_led::Timer);
}

void ug_led::HandlePlugState(sample_clock, connector& from, state_type state) {
  Resume();
  // The second plug ("Threshold", or the peak meter's "Response") changes what a constant input
  // shows.
  if (!(Feeds(from, kSignalIn) || Feeds(from, kThreshold)) || state == ST_STOP) return;
  StartActiveRoutine();
  // A pending timer call leads to the next one by itself, so a new one is scheduled only after
  // StopTimer; otherwise two chains would run.
  if (!timer_running_) {
    measured_ = 0.0f;
    ScheduleTimer();
  }
  input_static_ = false;
}

bool ug_led::InputsStream() const {
  return GetPlugState(kSignalIn) == ST_RUN || GetPlugState(kThreshold) == ST_RUN;
}

void ug_led::StartActiveRoutine() {
  if (kind_ == kLed) {
    SetProcessRoutine(&ug_led::LedScan);
  } else {
    SetProcessRoutine(&ug_led::PeakScan);
  }
}

void ug_led::LedScan(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) {
    if (in_[i] > threshold_[i]) {
      measured_ = kLit;
      // Nothing more to find until the timer.
      SetProcessRoutine(&ug_led::EmptyRoutine);
      if (GetDisplay() != kLit) Show(kLit);
      return;
    }
  }
}

void ug_led::PeakScan(int offset, int count) {
  float peak = measured_;
  // With this argument order a NaN sample compares false and is passed over; an infinity does get
  // through, and PeakTimer replaces it with 0.
  for (int i = offset; i < offset + count; ++i) peak = std::max(peak, in_[i]);
  measured_ = peak;
}

void ug_led::Timer() {
  if (kind_ == kLed) {
    LedTimer();
  } else {
    PeakTimer();
  }
}

void ug_led::LedTimer() {
  if (GetDisplay() != measured_) Show(measured_);
  if (input_static_) {
    StopTimer();
  } else {
    StartActiveRoutine();
    measured_ = 0.0f;
    ScheduleTimer();
  }
  // Set after the test above, so the timer runs once more: the period under way may still hold
  // streamed samples, and the next one measures only the constant input.
  if (!InputsStream()) input_static_ = true;
}

void ug_led::PeakTimer() {
  if (!std::isfinite(measured_)) measured_ = 0.0f;
  const float display = GetDisplay();
  // Only the fall is limited: from 90 towards 40 the display goes 70, 50, 40, one step a period.
  const float step = std::max(PeakLevel(measured_, response_) - display, kLargestFall);
  if (display != measured_) Show(display + step);
  const float x = GetPlugSample(kSignalIn);
  if (x == measured_ && step == 0.0f && !InputsStream()) {
    StopTimer();
    return;
  }
  ScheduleTimer();
  // The next period's peak starts from the present sample, not from 0, so that a constant negative
  // input can equal its own peak and let the timer stop.
  measured_ = std::isfinite(x) ? x : 0.0f;
}

void ug_led::ScheduleTimer() {
  timer_running_ = true;
  ScheduleCallAfter(period_, &ug_led::Timer);
}

void ug_led::StopTimer() {
  timer_running_ = false;
  SetProcessRoutine(&ug_led::SleepRoutine);
}

void ug_led::Show(float level) {
  display_.store(level, std::memory_order_relaxed);
  // The panel reads percent (or meter units over 100).
  PublishToHost(level * 0.01f);
  RequestGuiUpdate();
}
