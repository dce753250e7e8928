/*
 * Watches a trigger signal and posts the command text when its logic state turns high. A trigger
 * that is not running is evaluated once, on its state change; a running one is walked by Process,
 * which passes on just the samples that may change the state. The logic state carries over between
 * blocks, so a trigger that stays high posts once.
 */
#include "modules/signal/ug_system_command.h"

#include "engine/connector.h"
#include "modules/midi/midi_shared.h"
#include "platform/os/paths.h"
#include "registry/library_folders.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_system_command);

namespace {

// Samples that keep the logic state: at least this while high, at most this while low.
constexpr float kStaysHigh = 0.16666667f;
constexpr float kStaysLow = 0.33333334f;

}  // namespace

void ug_system_command::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Trigger in", DR_IN, PT_AUDIO, "0", "", 0x1,
                            "Whenever this input exceeds 3.33 Volts, the DOS command is executed.", &in_);
  declarations.emplace_back(&command_, "Command", DR_IN, PT_TEXT, "", "", 0, "The DOS command to execute.");
}

void ug_system_command::Open() {
  // Window thread: the launcher registration may start its thread and allocates.
  if (request_ == nullptr) {
    request_ = std::make_unique<platform::os::CommandRequest>(platform::os::ToNativePath(ProgramFolder()));
  }
  ug_generic_1_1::Open();
}

void ug_system_command::HandlePlugState(sample_clock, connector& from, state_type state) {
  Resume();
  if (!Feeds(from, kTriggerIn)) return;
  trigger_state_ = state;
  if (state == ST_RUN) {
    RestartTowardSleep();
  } else {
    Evaluate(GetPlugSample(kTriggerIn));
  }
}

void ug_system_command::Evaluate(float trigger) {
  if (!UpdateLogicState(trigger, high_)) return;
  // high_ already holds the new state here, so a fall posts nothing and just restarts the sleep
  // countdown.
  if (high_ && request_ != nullptr) request_->Post(command_);
  RestartTowardSleep();
}

void ug_system_command::RestartTowardSleep() {
  SetProcessRoutine(&ug_system_command::Process);
  ResetSleepCounter();
}

void ug_system_command::Process(int offset, int count) {
  const sample_clock start = GetSampleClock();
  for (int i = offset; i < offset + count; ++i) {
    const float x = in_[i];
    // Starting low, samples of 0.2, 0.4, 0.2, 0.1 send the second and the fourth to Evaluate. A
    // NaN fails either comparison and goes there too.
    if (high_ ? x >= kStaysHigh : x <= kStaysLow) continue;
    // Evaluate runs with the clock at this sample's own time; the block's start time is put back
    // after the loop.
    SetSampleClock(start + static_cast<sample_clock>(i - offset));
    Evaluate(x);
  }
  SetSampleClock(start);
  if (trigger_state_ == ST_RUN) return;
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_system_command::SleepRoutine);
}
