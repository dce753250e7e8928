/*
 * Keeps an inverted logic level and writes it until the input crosses a threshold. HandlePlugState
 * and Process both leave level changes to Reevaluate, which reads the input at the module's clock
 * and announces the new output there.
 */
#include "modules/signal/ug_logic_not.h"

#include "modules/midi/midi_shared.h"
#include "modules/signal/logic_levels.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_logic_not);

void ug_logic_not::HandlePlugState(sample_clock, connector&, state_type state) {
  Resume();
  input_state_ = state;
  if (state == ST_RUN) {
    SetProcessRoutine(&ug_generic_1_1::Process);
    ResetSleepCounter();
  } else {
    Reevaluate();
  }
}

void ug_logic_not::Reevaluate() {
  // An unchanged level returns early, so the output is not announced again.
  if (!UpdateLogicState(in_[GetSamplePosition()], high_)) return;
  level_ = high_ ? logic_levels::kLow : logic_levels::kHigh;
  SetProcessRoutine(&ug_generic_1_1::Process);
  ResetSleepCounter();
  SetPlugState(kSignalOut, GetSampleClock(), ST_STATIC);
}

void ug_logic_not::Process(int offset, int count) {
  const sample_clock start = GetSampleClock();
  const int end = offset + count;
  int i = offset;
  while (i < end) {
    // Written as "not crossing", so that NaN keeps the state.
    if (high_) {
      while (i < end && !(in_[i] < logic_levels::kTurnsLowBelow)) out_[i++] = level_;
    } else {
      while (i < end && !(in_[i] > logic_levels::kTurnsHighAbove)) out_[i++] = level_;
    }
    if (i == end) break;
    // Reevaluate reads the input at this clock: in a span from 0, a crossing at i = 10 moves it 10
    // samples on.
    SetSampleClock(start + (i - offset));
    Reevaluate();
    if (input_state_ != ST_RUN) {
      samples_until_sleep_ -= end - i;
      if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
    }
  }
}
