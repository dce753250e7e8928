/*
 * Each state change from a source rebuilds the list of streaming buffers and the sum of the static
 * rest, then picks the routine that fits both. The routines read that list and static_sum_ without
 * checking the choice again: Sum and SumWithOffset need at least one streaming source, and Sum
 * leaves the static sum out because it is 0.
 */
#include "engine/ug_adder.h"

#include <algorithm>

#include "engine/block_loops.h"
#include "engine/usamp_block.h"

ug_adder::~ug_adder() {
  // The connections go while the input array they update still exists.
  for (int i = 0; i < GetPlugCount(); ++i) GetPlug(i)->RemoveAllConnectors();
}

void ug_adder::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
  declarations.emplace_back(&inputs_, "In", DR_IN, PT_AUDIO, "0", "",
                            io_flags::kMultiInput | io_flags::kNotPolyphonic, "");
}

void ug_adder::HandlePlugState(sample_clock time, connector& from, state_type state) {
  inputs_.SetState(from, state);
  if (state != ST_RUN) {
    const USampBlock* block = from.GetSource().GetSampleBlock();
    // The source's value is taken at the sample where the change is handled, and stands for it
    // until its next state change. A source without a block counts as 0.
    inputs_.SetStaticValue(from, block != nullptr ? block->GetSample(GetSamplePosition()) : 0.0f);
  }
  static_sum_ = inputs_.CollectStreaming();
  if (inputs_.GetStreaming().empty()) {
    // Restarted on each change, so that Fill writes a whole sub-block of the new sum before it
    // gives way to SleepRoutine.
    ResetSleepCounter();
    SetProcessRoutine(&ug_adder::Fill);
    SetPlugState(kOut, time, ST_STATIC);
  } else {
    if (static_sum_ == 0.0f) {
      SetProcessRoutine(&ug_adder::Sum);
    } else {
      SetProcessRoutine(&ug_adder::SumWithOffset);
    }
    SetPlugState(kOut, time, ST_RUN);
  }
}

void ug_adder::Fill(int offset, int count) {
  std::fill_n(out_ + offset, count, static_sum_);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_adder::SleepRoutine);
}

void ug_adder::Sum(int offset, int count) {
  const std::vector<const float*>& streaming = inputs_.GetStreaming();
  if (streaming.size() == 1) {
    std::copy_n(streaming[0] + offset, count, out_ + offset);
    return;
  }
  // The first two sources are added in one pass that overwrites the output, so it needs no
  // clearing first.
  block_loops::Map(out_ + offset, count, [](auto a, auto b) { return a + b; }, streaming[0] + offset,
                   streaming[1] + offset);
  AddStreaming(2, offset, count);
}

void ug_adder::SumWithOffset(int offset, int count) {
  block_loops::Offset(out_ + offset, inputs_.GetStreaming().front() + offset, static_sum_, count);
  AddStreaming(1, offset, count);
}

// The sources from `first` on, each added in the order of the streaming list.
void ug_adder::AddStreaming(std::size_t first, int offset, int count) {
  const std::vector<const float*>& streaming = inputs_.GetStreaming();
  for (std::size_t s = first; s < streaming.size(); ++s) {
    block_loops::Accumulate(out_ + offset, streaming[s] + offset, count);
  }
}
