// "GenProg Trigger": plays the test notes of "GenProg" into the Original and the Clone
// instrument through its two MIDI outputs. It computes nothing per sample but stays in the run
// list: running before the instruments and GenProg in each sub-block, its clock is the sample
// they read next, so a note it stamps reaches the instrument exactly where GenProg counts its
// frames from.
#pragma once

#include <memory>
#include <vector>

#include "engine/midi_buffers.h"
#include "engine/ug_base.h"

class ug_genprog_trigger : public ug_base {
 public:
  enum Plug { kOriginalOut, kCloneOut };
  // Which instrument a note is for; any number but kOriginal stands for the Clone.
  static constexpr int kOriginal = 1;
  static constexpr int kClone = 2;

  ug_genprog_trigger();

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_genprog_trigger>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;

  // A note on at the trigger's clock to the Original (which 1) or the Clone, its end scheduled
  // duration samples later; answers the clock.
  sample_clock StartNote(int which, int note, int velocity, int duration);

 private:
  void EndNote();
  void Send(int message);

  midi_output original_out_;
  midi_output clone_out_;
  int note_ = 0;
  int which_ = 0;
};
