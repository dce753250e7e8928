// The document half of "List Entry": one list choice per program, offered on the panel as a
// drop-down list, a stack of LEDs or buttons, a selector, a rotary switch or arrows (by
// "Appearance"). The items are those of the input that "Choice" feeds; unconnected, the one item
// "<none>".
#pragma once

#include <string>

#include "document/control.h"

class Ctl_Combo : public CControl {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_Combo", schema 1

  // Appearance codes that the plug's list offers.
  enum Appearance {
    kComboBox, kLedStack, kLabeledLedStack, kSelector, kButtonStack, kRotarySwitch, kRotaryNoText, kUpDownSelect
  };

  explicit Ctl_Combo(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The caption and the widgets of the appearance (none outside 0..7); the box keeps at least
  // its stored size.
  void BuildVisual(ModuleFrame& frame) override;
  // Then the list's lowest and highest values to the engine half.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // From the input that "Choice" feeds: a new list rebuilds the panel (a drop-down list only
  // reloads its items); a value pushed along the line becomes the choice.
  void OnPlugNotice(CPlug2* sender, int code) override;
  bool WantsMidiAutomation() const override { return true; }

  // generic_parameter
  bool CanBeAutomated() const override { return true; }
  std::string GetEnumList() const override;

 private:
  // The list's lowest and highest values, to each engine half from first on through its clones.
  void HandBoundsTo(ug_base* first) const;
  // The widgets of each appearance, added to the frame.
  void BuildStack(ModuleFrame& frame, int appearance);
  void BuildSelector(ModuleFrame& frame, int appearance);
  void BuildRotary(ModuleFrame& frame, int appearance);
};
