/*
 * Averages its input in the process routine and hands the result to the display from a scheduled
 * Timer. Average updates average_ block by block, and Timer copies it to display_, publishes it
 * and schedules itself again. Once the reading stops changing under a static input, Timer lets
 * both the processing and its own schedule end. HandlePlugState starts them again, with
 * timer_running_ telling it whether a Timer call is still pending.
 */
#include "modules/signal/ug_volt_meter.h"

#include <algorithm>
#include <cmath>

#include "engine/connector.h"
#include "engine/midi_buffers.h"
#include "engine/ov_audio_master.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_volt_meter);

namespace {

// The mean's length. A longer span is taken in pieces of this length: the old mean's weight
// (1000 - n) would turn negative and the mean diverge.
constexpr int kMeanLength = 1000;
constexpr int kRegularRate = 2;

}  // namespace

ug_volt_meter::ug_volt_meter() { SetFlags(GetFlags() | ug_flags::kDisplayOnly | ug_flags::kVoiceBarrier); }

void ug_volt_meter::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal in", DR_IN, PT_AUDIO, "0", "", 0x200, "Input signal", &in_);
  declarations.emplace_back(&mode_, "Mode", DR_PARAMETER, PT_ENUM, "0", "DC,AC RMS", 0,
                            "Choose between DC Average Voltage, or AC RMS Voltage Readout");
  declarations.emplace_back(&update_rate_, "Update Rate", DR_PARAMETER, PT_ENUM, "0", "Regular=2, Fast=5", 0,
                            "Chooses how often the display is updated");
  declarations.emplace_back(&NullMidiInput(), "MIDI In", DR_IN, PT_MIDI, "0", "", 0x100, "");
  declarations.emplace_back(&NullMidiOutput(), "MIDI Out", DR_OUT, PT_MIDI, "", "", 0x100, "");
}

void ug_volt_meter::Open() {
  ug_base::Open();
  StartActiveRoutine();
  // Differs from the 0 that average_ starts at, so the first Timer call publishes a reading even
  // for a silent input.
  display_.store(-1.0f, std::memory_order_relaxed);
  timer_running_ = true;
  ScheduleCall(GetSampleClock(), &ug_volt_meter::Timer);
}

void ug_volt_meter::HandlePlugState(sample_clock, connector& from, state_type state) {
  Resume();
  const bool mode = Feeds(from, kMode);
  // A stop state restarts the averaging only when it comes from "Mode".
  if (!mode && state == ST_STOP) return;
  StartActiveRoutine();
  // Scheduling while a call is still pending would start a second chain of Timer calls beside the
  // first.
  if (!timer_running_) {
    timer_running_ = true;
    ScheduleCallAfter(Period(), &ug_volt_meter::Timer);
  }
  input_static_ = false;
}

int ug_volt_meter::Period() const {
  // The default of 0 counts as Regular. At 44100 Hz that gives 22050 samples between updates, and
  // Fast gives 8820. The lower bound of 1 keeps Timer from being scheduled with no delay.
  const int rate = update_rate_ > 0 ? update_rate_ : kRegularRate;
  return std::max(1, static_cast<int>(GetAudioMaster()->GetSampleRate()) / rate);
}

void ug_volt_meter::StartActiveRoutine() {
  if (mode_ == kAcRms) {
    SetProcessRoutine(&ug_volt_meter::Average<true>);
  } else {
    SetProcessRoutine(&ug_volt_meter::Average<false>);
  }
}

template <bool kSquares>
void ug_volt_meter::Average(int offset, int count) {
  float average = average_;
  for (int start = offset; start < offset + count; start += kMeanLength) {
    const int n = std::min(kMeanLength, offset + count - start);
    float sum = 0.0f;
    for (int i = start; i < start + n; ++i) sum += kSquares ? in_[i] * in_[i] : in_[i];
    // Each new sample weighs 1/1000 and the old mean keeps the rest. From a mean of 0, a block of
    // 100 samples at 1.0 gives (100 + 900 * 0) * 0.001 = 0.1, and the next such block 0.19.
    average = (sum + static_cast<float>(kMeanLength - n) * average) * 0.001f;
    // The old mean feeds the new one, so a single NaN or infinity would otherwise stay in the
    // reading for good.
    if (!std::isfinite(average)) average = 0.0f;
  }
  average_ = average;
}

void ug_volt_meter::Timer() {
  const bool changed = GetDisplay() != average_;
  if (changed) {
    display_.store(average_, std::memory_order_relaxed);
    // Volts / 10, the root of the mean square in "AC RMS" (none while that is still negative).
    const bool rms = mode_ == kAcRms;
    PublishToHost(rms ? (average_ > 0.0f ? std::sqrt(average_) : 0.0f) : average_);
    RequestGuiUpdate();
  }
  if (!changed && input_static_) {
    timer_running_ = false;
    SetProcessRoutine(&ug_volt_meter::SleepRoutine);
  } else {
    StartActiveRoutine();
    ScheduleCallAfter(Period(), &ug_volt_meter::Timer);
  }
  // Set after the sleep test, so sleep comes at the next call at the earliest, when the mean has
  // had a further period to settle. HandlePlugState clears it on a new change.
  if (GetPlugState(kSignalIn) != ST_RUN) input_static_ = true;
}
