/*
 * Compares two signals and writes one of two fixed values per sample. HandlePlugState chooses a
 * variant of CompareRoutine by which inputs stream, or HeldRoutine when neither does. HeldRoutine
 * keeps filling the output until the sleep counter runs out, then switches to SleepRoutine.
 */
#include "modules/signal/ug_comparator.h"

#include <algorithm>

#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_comparator);

void ug_comparator::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Input A", DR_IN, PT_AUDIO, "8", "", 1,
                            "The 2 inputs are compared.  The output goes either high or low depending", &a_);
  declarations.emplace_back(nullptr, "Input B", DR_IN, PT_AUDIO, "8", "", 1, "", &b_);
  declarations.emplace_back(nullptr, "Output", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
  declarations.emplace_back(&high_value_, "Hi Out Val", DR_PARAMETER, PT_DOUBLE, "5", "", 0, "");
  declarations.emplace_back(&low_value_, "Lo Out Val", DR_PARAMETER, PT_DOUBLE, "-5", "", 0, "");
}

// The reporting plug is not looked at, so a report from any plug picks the routine afresh and,
// with both inputs still, restarts the countdown, which gets a changed output value written.
void ug_comparator::HandlePlugState(sample_clock time, connector&, state_type) {
  const bool a_streams = GetPlugState(kInputA) == ST_RUN;
  const bool b_streams = GetPlugState(kInputB) == ST_RUN;
  const state_type state = std::max(GetPlugState(kInputA), GetPlugState(kInputB));
  if (a_streams && b_streams) {
    SetProcessRoutine(&ug_comparator::CompareRoutine<true, true>);
  } else if (a_streams) {
    SetProcessRoutine(&ug_comparator::CompareRoutine<true, false>);
  } else if (b_streams) {
    SetProcessRoutine(&ug_comparator::CompareRoutine<false, true>);
  } else {
    SetProcessRoutine(&ug_comparator::HeldRoutine);
    ResetSleepCounter();
  }
  SetPlugState(kOutput, time, state);
}

// The flags are compile-time constants, so the choice of source costs no test per sample. Equal
// samples of 0.3 with the low value at -5 give -5 * 0.1 = -0.5.
template <bool kAStreams, bool kBStreams>
void ug_comparator::CompareRoutine(int offset, int count) {
  const float fixed_a = a_[offset];
  const float fixed_b = b_[offset];
  for (int i = offset; i < offset + count; ++i) {
    out_[i] = Compare(kAStreams ? a_[i] : fixed_a, kBStreams ? b_[i] : fixed_b);
  }
}

void ug_comparator::HeldRoutine(int offset, int count) {
  std::fill_n(out_ + offset, count, Compare(a_[offset], b_[offset]));
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}
