// The engine half of "Patch Parameter - Voltage": puts the document's value of the live program
// (volts / 10) on "Signal Out". A panel or host value ramps there over a 32nd of a second, a
// program change or a quiet reload steps; a MIDI controller or host value (0..1 over the bounds
// in volts, which the document half sets) ramps and is reported back. A value that is not
// finite changes nothing.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modules/ui/control_ramp.h"
#include "modules/ui/ug_patch_parameter.h"

class ug_param_float_in : public ug_patch_parameter {
 public:
  enum Plug { kSignalOut, kMidiIn, kMidiOut };

  struct Bounds {
    float lo = 0.0f;  // volts
    float hi = 0.0f;
  };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_param_float_in>(); }
  std::unique_ptr<ug_base> Clone() override;
  // Keeps a running hold going.
  void Wake(sample_clock time) override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  // Filed under its controller; the output starts at the current value, without a ramp.
  void Open() override;

  void LoadPatchValue(int program, bool ramp) override;
  bool SetValueNormalised(float normalised) override;
  // The value in volts, three decimals.
  std::string GetValueText() const override;
  // Not clamped above 1; 0 for an empty range.
  float GetValueNormalised() const override;
  // As the document parameter maps it.
  float GetStoredNormalised(int program) const override;
  // Declines only a value that gives exactly the volts it plays: that value reads as what plays,
  // where the volts' float would read a little off it.
  float DeclinedNormalised(float offered) const override { return offered; }

  // Window thread, at any time.
  void SetBounds(float lo, float hi) { bounds_.store(std::bit_cast<std::uint64_t>(Bounds{lo, hi}), std::memory_order_relaxed); }
  Bounds GetBounds() const { return std::bit_cast<Bounds>(bounds_.load(std::memory_order_relaxed)); }
  float GetValue() const { return ramp_.GetValue(); }

 private:
  void StartRamp(bool ramp);
  void ProcessOutput(int offset, int count);

  // Both bounds in one word: the audio thread never sees one new and one old.
  std::atomic<std::uint64_t> bounds_{0};
  ControlRamp ramp_;
};
