/*
 * Copies the input into the buffer of the chosen output, while a countdown per output writes zeros
 * into those that lost the selection. Select changes the routing; HandlePlugState then picks the
 * routine from the input's state and the clears still pending. With the input at rest, the module
 * copies until its sleep countdown ends. The countdown list is sized in Open and its size is the
 * output count, so the other methods rely on Open having run.
 */
#include "modules/signal/ug_switch.h"

#include <algorithm>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_switch);

void ug_switch::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&choice_, "Choice", DR_IN, PT_ENUM, "0", "{AUTO}", 0,
                            "Chooses which output to route the input signal to.  Connect to a 'List Entry' module.");
  declarations.emplace_back(nullptr, "Input", DR_IN, PT_AUDIO, "0", "", 0x200, "", &in_);
  declarations.emplace_back(nullptr, "Spare Output", DR_OUT, PT_AUDIO, "", "", 0x4c, "");
}

void ug_switch::Open() {
  ug_base::Open();
  clear_countdowns_.assign(static_cast<std::size_t>(GetAudioOutputCount()), 0);
  selected_ = -1;
  if (OutputCount() == 0) {
    SetProcessRoutine(&ug_base::SleepRoutine);
    return;
  }
  Select();
  SetProcessRoutine(&ug_switch::CopyRoutine);
}

void ug_switch::Select() {
  if (OutputCount() == 0) return;
  const int sub_block = GetAudioMaster()->GetSubBlockSize();
  if (selected_ >= 0) {
    // A whole sub-block of zeros covers the full buffer, so no old samples remain in it. Releasing
    // the old output before choosing the new one also lets a reselected output end with its new
    // state.
    clear_countdowns_[static_cast<std::size_t>(selected_)] = sub_block;
    SetPlugState(kFirstOutput + selected_, GetSampleClock(), ST_STATIC);
  }
  // A choice out of range goes to the nearest output: 7 with three outputs selects index 2.
  selected_ = std::clamp(static_cast<int>(choice_), 0, OutputCount() - 1);
  const UPlug* output = GetPlug(kFirstOutput + selected_);
  selected_buffer_ = output != nullptr ? output->GetSamplePtr() : nullptr;
  // A stopped input is passed on as static, because the newly chosen output can change value even
  // though the input does not.
  SetPlugState(kFirstOutput + selected_, GetSampleClock(), input_state_ == ST_STOP ? ST_STATIC : input_state_);
  ResetSleepCounter();
}

void ug_switch::HandlePlugState(sample_clock, connector& from, state_type state) {
  const UPlug& plug = from.GetDestination();
  if (&plug == GetPlug(kChoice)) Select();
  if (&plug == GetPlug(kInput)) {
    input_state_ = state;
    if (selected_ >= 0) SetPlugState(kFirstOutput + selected_, GetSampleClock(), state);
  }
  if (OutputCount() == 0) {
    SetProcessRoutine(&ug_base::SleepRoutine);
    return;
  }
  int& selected_countdown = clear_countdowns_[static_cast<std::size_t>(selected_)];
  if (input_state_ == ST_RUN) {
    // Drops a clear left over from before this output was reselected, so that it does not count as
    // pending below.
    selected_countdown = -1;
    const bool clearing = std::any_of(clear_countdowns_.begin(), clear_countdowns_.end(),
                                      [](int countdown) { return countdown > 0; });
    if (clearing) {
      SetProcessRoutine(&ug_switch::CopyAndClearRoutine);
    } else {
      SetProcessRoutine(&ug_switch::CopyRoutine);
    }
  } else {
    selected_countdown = GetAudioMaster()->GetSubBlockSize();
    SetProcessRoutine(&ug_switch::CopyClearAndSleepRoutine);
    ResetSleepCounter();
  }
}

void ug_switch::Wake(sample_clock time) {
  ug_base::Wake(time);
  const int sub_block = GetAudioMaster()->GetSubBlockSize();
  for (int& countdown : clear_countdowns_) {
    // A clear still pending at wake-up starts over, so that its zeros again cover the whole
    // buffer.
    if (countdown > 0) countdown = sub_block;
  }
}

bool ug_switch::ClearOutputs(int offset, int count) {
  bool clearing = false;
  for (int output = OutputCount() - 1; output >= 0; --output) {
    int& countdown = clear_countdowns_[static_cast<std::size_t>(output)];
    if (countdown <= 0) continue;
    const UPlug* plug = GetPlug(kFirstOutput + output);
    if (float* samples = plug != nullptr ? plug->GetSamplePtr() : nullptr) std::fill_n(samples + offset, count, 0.0f);
    // For a sub-block of 64 run as spans of 40 and 24, the countdown goes 64, 24, 0: the first
    // call reports a pending clear, the second none.
    countdown -= count;
    clearing |= countdown > 0;
  }
  return clearing;
}

void ug_switch::CopyRoutine(int offset, int count) {
  if (selected_buffer_ != nullptr) std::copy_n(in_ + offset, count, selected_buffer_ + offset);
}

void ug_switch::CopyAndClearRoutine(int offset, int count) {
  if (!ClearOutputs(offset, count)) SetProcessRoutine(&ug_switch::CopyRoutine);
  CopyRoutine(offset, count);
}

void ug_switch::CopyClearAndSleepRoutine(int offset, int count) {
  // Clearing must come first: the selected output counts down here as well, and the copy has to
  // overwrite its zeros.
  ClearOutputs(offset, count);
  CopyRoutine(offset, count);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}
