/*
 * Limits a signal sample by sample and stops working once nothing moves. HandlePlugState picks
 * ClipRoutine while at least one of the three inputs streams, otherwise HeldRoutine, which counts
 * down and then hands over to the base class's SleepRoutine.
 */
#include "modules/signal/ug_clipper.h"

#include <algorithm>

#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_clipper);

void ug_clipper::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal In", DR_IN, PT_AUDIO, "0", "", 1, "", &in_);
  declarations.emplace_back(nullptr, "Hi Limit", DR_IN, PT_AUDIO, "5", "", 1,
                            "Clips any input signal above this voltage", &high_);
  declarations.emplace_back(nullptr, "Lo Limit", DR_IN, PT_AUDIO, "-2", "-100, 0, 0, -10", 1,
                            "Clips any input signal below this voltage", &low_);
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "", "", 0, "", &out_);
}

void ug_clipper::Open() {
  ug_base::Open();
  SetProcessRoutine(&ug_clipper::ClipRoutine);
}

void ug_clipper::HandlePlugState(sample_clock time, connector&, state_type) {
  // One streaming input must make the output stream, so this needs ST_RUN to rank above the other
  // states.
  const state_type state =
      std::max({GetPlugState(kSignalIn), GetPlugState(kHiLimit), GetPlugState(kLoLimit)});
  if (state == ST_RUN) {
    SetProcessRoutine(&ug_clipper::ClipRoutine);
  } else {
    SetProcessRoutine(&ug_clipper::HeldRoutine);
    ResetSleepCounter();
  }
  SetPlugState(kSignalOut, time, state);
}

void ug_clipper::ClipRoutine(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) out_[i] = Clip(in_[i], high_[i], low_[i]);
}

void ug_clipper::HeldRoutine(int offset, int count) {
  // No input moves here, so one result serves the whole span: 0.7 against limits of 0.5 and -0.2
  // fills it with 0.5.
  std::fill_n(out_ + offset, count, Clip(in_[offset], high_[offset], low_[offset]));
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}
