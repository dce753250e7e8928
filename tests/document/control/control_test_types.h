#pragma once
// Module types for the control tests, registered with the process's registry while the program
// loads: a control with the engine control's plugs, one without them, and a filter whose inputs
// a control adopts.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/control.h"
#include "engine/ug_control.h"

namespace control_test {

// The engine control's plugs, then "Value Out". Records the reloads it is asked for.
class EngineControl : public ug_control {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<EngineControl>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void LoadPatchValue(int program, bool announce) override { loads.emplace_back(program, announce); }
  bool SetValueNormalised(float) override { return true; }

  std::vector<std::pair<int, bool>> loads;
};

// A control whose normalised value is volts / 10, as the control module types map theirs.
class VoltsControl : public CControl {
 public:
  using CControl::CControl;
  void SetValueNormalised(float normalised) override { SetPatchFloatValue(-1, normalised * 10.0); }
};

// "Value Out" only: no "Ignore Program Change" and no MIDI settings.
class BareControl : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<BareControl>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
};

// "Cutoff" (range 0..10, default 5, flag 0x2: stops program change), "Resonance" (no default),
// "MIDI In".
class FilterModule : public ug_base {
 public:
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<FilterModule>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
};

inline constexpr const char* kControlType = "Test Control";
inline constexpr int kControlLegacyNumber = 9101;
inline constexpr const char* kBareControlType = "Test Bare Control";
inline constexpr const char* kFilterType = "Test Filter";
Module_Info& ControlType(const char* uniqueName);

// Plug indexes of kControlType.
inline constexpr int kIgnorePlugIndex = ug_control::kIgnoreProgramChange;

// A control that records the range and extension it is given.
class AdoptingControl : public CControl {
 public:
  using CControl::CControl;
  void ApplyPlugRange(const std::array<double, 4>& range) override { ranges.push_back(range); }
  void SetFileExtension(const std::string& extension) override { extensions.push_back(extension); }

  std::vector<std::array<double, 4>> ranges;
  std::vector<std::string> extensions;
};

}  // namespace control_test
