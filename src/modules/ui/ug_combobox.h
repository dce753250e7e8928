// The engine half of "List Entry": puts the document's choice of the live program on "Choice";
// a MIDI controller or host value picks a value over the bounds of the list that "Choice" feeds,
// which the document half hands over when it makes the engine half.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_control.h"
#include "modules/ui/list_choice_control.h"

class ug_combobox : public ListChoiceControl<ug_control, ug_control::kMidiNrpn + 1> {
 public:
  enum Plug { kChoice = kMidiNrpn + 1, kAppearance, kShowTitleOnPanel };

  ug_combobox();

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_combobox>(); }
  std::unique_ptr<ug_base> Clone() override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  // Asleep.
  void Open() override;

 private:
  int unused_panel_setting_ = 0;  // "Appearance" and "Show Title On Panel" are the panel's
};
