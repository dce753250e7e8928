// The engine half of "Patch Parameter - List": puts the document's list value of the live
// program on "Choice"; a MIDI controller or host value picks a value over the bounds of the list
// that "Choice" serves, which the document half sets.
#pragma once

#include <memory>
#include <vector>

#include "modules/ui/list_choice_control.h"
#include "modules/ui/ug_patch_parameter.h"

class ug_param_enum_in : public ListChoiceControl<ug_patch_parameter, 0> {
 public:
  enum Plug { kChoice, kMidiIn, kMidiOut };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_param_enum_in>(); }
  std::unique_ptr<ug_base> Clone() override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  // Filed under its controller, asleep.
  void Open() override;
};
