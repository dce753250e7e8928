// "MIDI Adder2": merges the MIDI of any number of sources into one ring, in time order across
// sources when each source is in order. It runs when a source wakes it after writing.
#pragma once

#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/summing_input_arrays.h"
#include "engine/ug_base.h"

class ug_adder_midi : public ug_base {
 public:
  enum Plug { kOut, kIn };

  ug_adder_midi() = default;
  ~ug_adder_midi() override;
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_adder_midi>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void RunBlock(int sample_count) override;

 private:
  // Moves every pending entry to the output, earliest first; answers whether any moved.
  bool Merge();

  InputArray_Midi2 inputs_;
  midi_output out_;
};
