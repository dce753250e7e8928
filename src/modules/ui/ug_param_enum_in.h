// The engine half of "Patch Parameter - List": puts the document's list value of the live
// program on "Choice". A MIDI controller or host value (0..1) picks a value over the bounds of
// the list that "Choice" serves, which the document half sets, and is reported back. It has
// nothing to compute and sleeps between changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "modules/ui/list_choice.h"
#include "modules/ui/ug_patch_parameter.h"

class ug_param_enum_in : public ug_patch_parameter {
 public:
  enum Plug { kChoice, kMidiIn, kMidiOut };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_param_enum_in>(); }
  std::unique_ptr<ug_base> Clone() override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  // Filed under its controller, asleep.
  void Open() override;

  // The value announced on "Choice", open or not.
  void LoadPatchValue(int program, bool ramp) override;
  bool SetValueNormalised(float normalised) override;
  // "%d".
  std::string GetValueText() const override { return choice_.GetText(); }
  // Not clamped; 0 for equal bounds.
  float GetValueNormalised() const override { return choice_.GetNormalised(); }

  // Window thread, at any time: the lowest and highest values of the list.
  void SetBounds(int lowest, int highest) { choice_.SetBounds(lowest, highest); }
  ListChoice::Bounds GetBounds() const { return choice_.GetBounds(); }
  short GetChoice() const { return choice_.Get(); }

 private:
  ListChoice choice_;
};
