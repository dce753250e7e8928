// "Float Adder": sums any number of audio sources into one output. The engine puts one in front
// of an input that gets a second source, and behind a per-voice output that feeds shared
// modules; "Voice Combiner" is the same sum placed by the user. It picks one of three routines
// per state change, so a fully static sum costs one sub-block of filling and then nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/summing_input_arrays.h"
#include "engine/ug_base.h"

class ug_adder : public ug_base {
 public:
  enum Plug { kOut, kIn };

  ug_adder() = default;
  ~ug_adder() override;
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_adder>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

 protected:
  InputArray_Float& GetInputs() { return inputs_; }

 private:
  void Fill(int offset, int count);
  void Sum(int offset, int count);
  void SumWithOffset(int offset, int count);
  void AddStreaming(std::size_t first, int offset, int count);

  float static_sum_ = 0.0f;
  InputArray_Float inputs_;
  float* out_ = nullptr;
};

// "Voice Combiner": an adder that every voice's copy of a per-voice signal feeds; the voice marks
// stop at it.
class ug_voice_combiner : public ug_adder {
 public:
  ug_voice_combiner() { SetFlags(GetFlags() | ug_flags::kVoiceBarrier); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_voice_combiner>(); }
};
