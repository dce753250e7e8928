// The engine half of "Slider": puts the document's value of the live program (volts / 10) on
// "Signal Out". A value from the panel ramps there (a few samples for the large buttons, 1/32 s
// otherwise); a program change or a quiet reload steps; a MIDI controller or host value (0..1
// over "Lo Value".."Hi Value") ramps and is reported back to the panel. A button appearance plays
// the nearer end of the range of every value, as the button shows it. A value that is not finite
// changes nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ug_control.h"
#include "modules/ui/control_ramp.h"

class ug_slider : public ug_control {
 public:
  enum Plug { kSignalOut = 6, kLoValue, kHiValue, kAppearance, kShowReadout, kShowTitleOnPanel };

  ug_slider();

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_slider>(); }
  // Keeps a running hold going.
  void Wake(sample_clock time) override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  // The output starts at the current value, without a ramp.
  void Open() override;
  // A new range or appearance snaps the value again.
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // The program's value from the document slider; ramps (ramp true) or steps once open.
  void LoadPatchValue(int program, bool ramp) override;
  bool SetValueNormalised(float normalised) override;
  // The value in volts, three decimals.
  std::string GetValueText() const override;
  // Not clamped above 1 (a value past "Hi Value"); 0 for an empty range.
  float GetValueNormalised() const override;
  // As the document slider maps it, snapped as its panel shows it.
  float GetStoredNormalised(int program) const override;
  // Declines only a value that gives exactly the volts it plays: that value reads as what plays,
  // where the volts' float would read a little off it.
  float DeclinedNormalised(float offered) const override { return offered; }

  float GetValue() const { return ramp_.GetValue(); }

 private:
  // The value (engine units) of a value in volts: a button's nearer end of the range.
  float Snapped(double volts) const;
  // Ramp length by appearance when ramp is set, else a step.
  void StartRamp(bool ramp);
  int RampLength(bool ramp) const;
  void ProcessOutput(int offset, int count);

  float hi_value_ = 0.0f;  // volts
  float lo_value_ = 0.0f;
  short appearance_ = 0;
  int unused_panel_setting_ = 0;  // "Show Readout" and "Show Title On Panel" are the panel's
  ControlRamp ramp_;
};
