// The document half of "Slider": one double per program, shown on the panel as a slider, knob
// or button (by "Appearance") between "Lo Value" and "Hi Value", which are read from their plugs
// each time they are needed. Host parameters and MIDI automation see the value normalised over
// that range; the button appearances snap the value to the nearer end, in the value, the readout
// and the host's text alike (the stored value itself is kept).
#pragma once

#include <array>
#include <string>

#include "document/control.h"

class Ctl_Slider : public CControl {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_Slider", schema 1

  // Appearance codes that the plug's list offers.
  enum Appearance {
    kNone = -1, kPlainSlider, kVertSlider, kHorizSlider, kKnob, kButton, kButtonToggle, kPlainButton,
    kSmallKnob, kSmallButton, kSmallButtonToggle
  };

  explicit Ctl_Slider(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }

  // The caption, the widget of the appearance (none outside 0..9) and, unless "Show Readout" is
  // there and off, a readout of the value.
  void BuildVisual(ModuleFrame& frame) override;
  // A new range re-shows the value.
  void OnPlugValueChanged(CPlug2* plug) override;
  bool WantsMidiAutomation() const override { return true; }
  // The buttons give whichever end of the range is nearer the stored value (a tie: "Hi Value").
  double GetPatchFloatValue(int program) const override;
  // "Lo Value" from the fourth number, "Hi Value" from the third.
  void ApplyPlugRange(const std::array<double, 4>& range) override;
  // "Short Name", the title, with no plug flags.
  bool GetFeature(int index, FeatureInfo& info) override;

  // generic_parameter
  bool CanBeAutomated() const override { return true; }
  // Over the range, clamped to 0..1; not a number counts as 1.
  float GetValueNormalised() const override;
  void SetValueNormalised(float normalised) override;
  // The text of the value at that position, three decimals; a button's nearer end.
  std::string TextForNormalised(float normalised) const override;
  // The readout's text: the live value as GetPatchFloatValue gives it.
  std::string GetValueText() const override;

  // The plugs' numbers; a plug missing from an old document reads as its declared default.
  double GetLoValue() const;
  double GetHiValue() const;
  // The buttons take the nearer end of the range; other appearances the value itself.
  static double SnapToEnds(double value, double lo, double hi, int appearance);
  // The host's value of volts over the range: 1 past "Hi Value" (or for no number), 0 below.
  static float NormalisedOf(double volts, double lo, double hi);

 private:
  double PlugNumber(const char* name, double missing) const;
};
