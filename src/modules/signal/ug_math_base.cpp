/*
 * Chooses a routine from the two inputs' stream states and announces the output's state to match.
 * When the output is constant, control passes from ComputeOnce to Hold and, once the sleep counter
 * runs out, to SleepRoutine; the held value and the counter are shared between them.
 */
#include "modules/signal/ug_math_base.h"

#include <algorithm>

#include "engine/connector.h"
#include "modules/signal/silenced_hold.h"

void ug_math_base::DeclareMathPlugs(std::vector<InterfaceObject>& declarations, const InputDeclaration& input1,
                                    const InputDeclaration& input2, const char* output_name,
                                    const char* output_default) {
  declarations.emplace_back(nullptr, input1.name, DR_IN, PT_AUDIO, input1.default_text, "", input1.flags,
                            input1.description, &in1_);
  declarations.emplace_back(nullptr, input2.name, DR_IN, PT_AUDIO, input2.default_text, "", input2.flags,
                            input2.description, &in2_);
  declarations.emplace_back(nullptr, output_name, DR_OUT, PT_AUDIO, output_default, "", 0, "", &out_);
}

bool ug_math_base::NeedsPolyphony() const {
  return HasPlugFlag(kInput1, plug_flags::kPerVoice) && HasPlugFlag(kInput2, plug_flags::kPerVoice);
}

void ug_math_base::HandlePlugState(sample_clock time, connector&, state_type) {
  const state_type state1 = GetPlugState(kInput1);
  const state_type state2 = GetPlugState(kInput2);
  // ST_RUN ranks above ST_STATIC, so one running input is enough to make the output run.
  state_type state = std::max(state1, state2);
  zero_held_ =
      zero_shortcut_ && ((state1 != ST_RUN && Current(in1_) == 0.0f) || (state2 != ST_RUN && Current(in2_) == 0.0f));
  if (zero_held_) state = ST_STATIC;
  if (state != ST_RUN) {
    SetProcessRoutine(&ug_math_base::ComputeOnce);
    ResetSleepCounter();
  } else if (state1 != ST_RUN) {
    SetProcessRoutine(&ug_math_base::ProcessInput1Static);
  } else if (state2 != ST_RUN) {
    SetProcessRoutine(&ug_math_base::ProcessInput2Static);
  } else {
    SetProcessRoutine(&ug_math_base::ProcessBothStreaming);
  }
  SetPlugState(kOutput, time, state);
}

void ug_math_base::ComputeOnce(int offset, int count) {
  ProcessInput2Static(offset, 1);
  // 0 times an infinite or NaN sample of the other input is NaN, which must not be held as the
  // output.
  held_ = zero_held_ ? SilencedHold(out_[offset]) : out_[offset];
  std::fill_n(out_ + offset, count, held_);
  // Set before the counting below: a span that uses up the counter installs SleepRoutine, and
  // setting Hold afterwards would undo that.
  SetProcessRoutine(&ug_math_base::Hold);
  CountTowardSleep(count);
}

void ug_math_base::Hold(int offset, int count) {
  std::fill_n(out_ + offset, count, held_);
  CountTowardSleep(count);
}

void ug_math_base::CountTowardSleep(int count) {
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}
