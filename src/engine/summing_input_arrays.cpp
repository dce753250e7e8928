/*
 * Keeps the adders' entries and splits the audio ones into buffers to be summed sample by sample
 * and constants summed once.
 */
#include "engine/summing_input_arrays.h"

#include "engine/usamp_block.h"

void InputArray_Float::AddInput(UPlug& source) {
  Append({source.GetSampleBlock(), 0.0f});
  // Grown here, so that the push_back calls in CollectStreaming stay within the capacity.
  streaming_.reserve(static_cast<std::size_t>(GetCount()));
}

void InputArray_Float::SetStaticValue(const connector& from, float value) {
  const void* block = adder_input_info::BufferOf(from.GetSource());
  for (int i = 0; i < GetCount(); ++i) {
    if (GetSource(i).source == block) GetSource(i).static_value = value;
  }
}

float InputArray_Float::CollectStreaming() {
  streaming_.clear();
  float static_sum = 0.0f;
  for (int i = GetCount() - 1; i >= 0; --i) {
    const adder_input_info& entry = GetSource(i);
    // A running entry without a sample block counts with its static value.
    if (GetState(i) == ST_RUN && entry.source != nullptr) {
      streaming_.push_back(entry.source->GetData());
    } else {
      static_sum += entry.static_value;
    }
  }
  return static_sum;
}

void InputArray_Midi2::AddInput(UPlug& source) { Append({midi_input(source.GetMidiOutput())}); }
