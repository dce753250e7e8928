/*
 * Keeps a count of the high inputs and derives the output from it through the derived gate's
 * Evaluate. GateRoutine scans every input at each sample, adjusts the count on a crossing and has
 * UpdateOutput work out the level before that sample is written. high_count_ must stay equal to
 * the number of set entries in high_, which is why CreateBuffers resets them together.
 */
#include "modules/signal/ug_logic_gate.h"

#include <algorithm>

#include "engine/connector.h"
#include "modules/midi/midi_shared.h"
#include "modules/signal/logic_levels.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_logic_AND);
OV_ENGINE_CLASS(ug_logic_NAND);
OV_ENGINE_CLASS(ug_logic_OR);
OV_ENGINE_CLASS(ug_logic_NOR);
OV_ENGINE_CLASS(ug_logic_XOR);

namespace {
constexpr int kFirstInput = 1;  // the inputs follow "Output"
}  // namespace

void ug_logic_gate::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Output", DR_OUT, PT_AUDIO, "", "", 0, "", &out_);
  declarations.emplace_back(nullptr, "Input", DR_IN, PT_AUDIO, "", "", 0x49, "");
}

void ug_logic_gate::CreateBuffers() {
  ug_base::CreateBuffers();
  input_count_ = GetAudioInputCount();
  high_.assign(static_cast<std::size_t>(input_count_), 0);
  input_states_.assign(static_cast<std::size_t>(input_count_), ST_STOP);
  inputs_.assign(static_cast<std::size_t>(input_count_), nullptr);
  high_count_ = 0;
}

void ug_logic_gate::Open() {
  ug_base::Open();
  // GateRoutine evaluates the gate only when an input changes, so the starting level needs its own
  // call: a two-input NAND with both inputs low must go to 5 V without any crossing.
  ScheduleCall(GetSampleClock(), &ug_logic_gate::UpdateOutputNow);
}

void ug_logic_gate::HandlePlugState(sample_clock, connector& from, state_type state) {
  const int input = IndexOfPlug(from.GetDestination()) - kFirstInput;
  if (input < 0 || input >= input_count_) return;
  for (state_type& stored : input_states_) {
    if (stored == ST_STATIC) stored = ST_STOP;
  }
  input_states_[static_cast<std::size_t>(input)] = state;
  // The ST_RUN test in GateRoutine takes this maximum to mean that some input streams, so ST_RUN
  // has to be the greatest of the states.
  highest_state_ = *std::max_element(input_states_.begin(), input_states_.end());
  SetProcessRoutine(&ug_logic_gate::GateRoutine);
}

void ug_logic_gate::UpdateOutputNow() { UpdateOutput(GetSampleClock()); }

void ug_logic_gate::UpdateOutput(sample_clock time) {
  const float level = Evaluate(high_count_, input_count_) ? logic_levels::kHigh : logic_levels::kLow;
  // An input can change without moving the output, as when a second input of an OR gate goes high;
  // nothing is announced then and the sleep count runs on.
  if (level == level_) return;
  level_ = level;
  SetPlugState(0, time, ST_STATIC);
  ResetSleepCounter();
  SetProcessRoutine(&ug_logic_gate::GateRoutine);
}

void ug_logic_gate::GateRoutine(int offset, int count) {
  for (int k = 0; k < input_count_; ++k) {
    const UPlug* input = GetPlug(k + kFirstInput);
    inputs_[static_cast<std::size_t>(k)] = input != nullptr ? input->GetSamplePtr() : nullptr;
  }
  const sample_clock start = GetSampleClock();
  int last_change = 0;
  for (int i = 0; i < count; ++i) {
    bool changed = false;
    for (int k = 0; k < input_count_; ++k) {
      const float* input = inputs_[static_cast<std::size_t>(k)];
      // A skipped input never counts as high, yet it remains part of input_count_.
      if (input == nullptr) continue;  // a copy of another kind than an audio input holds no samples
      bool high = high_[static_cast<std::size_t>(k)] != 0;
      if (UpdateLogicState(input[offset + i], high)) {
        high_[static_cast<std::size_t>(k)] = high;
        high_count_ += high ? 1 : -1;
        changed = true;
      }
    }
    if (changed) {
      UpdateOutput(start + i);
      last_change = i;
    }
    out_[offset + i] = level_;
  }
  if (highest_state_ == ST_RUN) return;
  // Only samples from the last change on count towards sleep: if the level jumps at sample 90 of
  // 96, UpdateOutput restarts the count and 6 are taken off here. Without a change the whole block
  // counts.
  samples_until_sleep_ -= count - last_change;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}
