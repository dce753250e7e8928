/*
 * Copies the chosen one of several input buffers to the output. The last state of each input is
 * kept, chosen or not, so a new choice can give the output its state at once. Select sets the
 * source and the output state, and ChooseRoutine then picks plain copying or copying that ends in
 * sleep.
 */
#include "modules/signal/ug_switch2.h"

#include <algorithm>

#include "engine/connector.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_switch2);

void ug_switch2::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&choice_, "Choice", DR_IN, PT_ENUM, "0", "{AUTO}", 0, "");
  declarations.emplace_back(nullptr, "Output", DR_OUT, PT_AUDIO, "", "", 0, "", &out_);
  declarations.emplace_back(nullptr, "Spare Input", DR_IN, PT_AUDIO, "", "", 0x24c, "");
}

void ug_switch2::Open() {
  ug_base::Open();
  input_states_.assign(static_cast<std::size_t>(GetAudioInputCount()), ST_STOP);
  if (InputCount() == 0) {
    SetProcessRoutine(&ug_base::SleepRoutine);
    return;
  }
  Select();
  SetProcessRoutine(&ug_switch2::CopyRoutine);
}

void ug_switch2::Select() {
  if (InputCount() == 0) return;
  selected_ = std::clamp(static_cast<int>(choice_), 0, InputCount() - 1);
  const UPlug* input = GetPlug(kFirstInput + selected_);
  selected_buffer_ = input != nullptr ? input->GetSamplePtr() : nullptr;
  // Reports at least a static state, since switching between two resting inputs can still change
  // the output's value.
  SetPlugState(kOutput, GetSampleClock(), std::max(input_states_[static_cast<std::size_t>(selected_)], ST_STATIC));
}

void ug_switch2::ChooseRoutine() {
  if (InputCount() == 0) {
    SetProcessRoutine(&ug_base::SleepRoutine);
  } else if (input_states_[static_cast<std::size_t>(selected_)] == ST_RUN) {
    SetProcessRoutine(&ug_switch2::CopyRoutine);
  } else {
    SetProcessRoutine(&ug_switch2::CopyAndSleepRoutine);
    ResetSleepCounter();
  }
}

void ug_switch2::HandlePlugState(sample_clock, connector& from, state_type state) {
  const int plug = IndexOfPlug(from.GetDestination());
  if (plug == kChoice) {
    // Select must come first, as ChooseRoutine looks up the state of the input it picks.
    Select();
    ChooseRoutine();
    return;
  }
  const int input = plug - kFirstInput;
  if (input < 0 || input >= InputCount()) return;
  // Stored even for an input that is not selected, because a later Select reads it.
  input_states_[static_cast<std::size_t>(input)] = state;
  if (input != selected_) return;
  SetPlugState(kOutput, GetSampleClock(), state);
  ChooseRoutine();
}

void ug_switch2::CopyRoutine(int offset, int count) {
  // Without a source buffer the output is filled with zeros, so it does not keep the previous
  // input's samples.
  if (selected_buffer_ == nullptr) {
    std::fill_n(out_ + offset, count, 0.0f);
  } else {
    std::copy_n(selected_buffer_ + offset, count, out_ + offset);
  }
}

void ug_switch2::CopyAndSleepRoutine(int offset, int count) {
  // Copying goes on through the countdown, so the resting value is in the output buffer before
  // sleep.
  CopyRoutine(offset, count);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}
